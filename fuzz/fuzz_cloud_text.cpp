// The room-service client's text over arbitrary bytes: UTF-8 from the wire, the counting
// functions, the code-page form and toInt never leave their buffers, and decoded text survives
// a round trip through UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/common/ANSIString.h"
#include "cloud/common/JString.h"
#include "cloud/common/UTF8String.h"

using Cloud::Common::ANSIString;
using Cloud::Common::JString;
using Cloud::Common::UTF8String;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto count = static_cast<unsigned>(size);
    const JString text = JString::fromUTF8(bytes, count);
    if (Cloud::Common::countUTF8Characters(bytes, count) > count ||
        Cloud::Common::sizeOfUTF8Characters(bytes, count, count) > count) {
        std::abort();
    }

    // Decoded text holds no unpaired surrogate, so it encodes and decodes back to itself.
    const UTF8String encoded(text);
    if (encoded.JStringRepresentation() != text) {
        std::abort();
    }

    // Bytes up to the first zero byte, as a pointer would give them.
    const std::string terminated(bytes, size);
    const UTF8String raw(terminated.c_str());
    if (raw.size() > count) {
        std::abort();
    }
    raw.JStringRepresentation();

    const ANSIString narrow(text);
    if (narrow.size() > text.length()) {
        std::abort();
    }
    text.toInt();
    text.replace(text.substring(0, text.length() / 3), text.substring(text.length() / 2));
    text.deleteChars(count % 7, count % 5);
    return 0;
}
