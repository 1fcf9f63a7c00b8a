// The UTF conversions and ReplaceAll over arbitrary text: never read past the terminator, always
// terminate the output, and round-trip text of the Basic Multilingual Plane.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<char16_t> units;
    const size_t count = RTS::Utf8ToUtf16(bytes, units);
    if (units.size() != count + 1 || units.back() != 0) std::abort();

    std::vector<uint8_t> encoded;
    const size_t length = RTS::Utf16ToUtf8(std::u16string_view(units.data(), count), encoded);
    if (encoded.size() != length + 1 || encoded.back() != 0) std::abort();

    // Units below the surrogates encode and decode back to themselves.
    std::u16string bmp;
    for (char16_t u : units) {
        if (u != 0 && (u < 0xD800 || u > 0xDFFF)) bmp.push_back(u);
    }
    std::vector<uint8_t> bmpBytes;
    RTS::Utf16ToUtf8(bmp, bmpBytes);
    std::vector<char16_t> back;
    RTS::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bmpBytes.data()), bmpBytes.size()), back);
    if (std::u16string(back.data(), back.size() - 1) != bmp) std::abort();

    const std::string narrow(bytes.substr(0, bytes.find('\0')));
    RTS::AStringFromCString(narrow.c_str());

    if (!bmp.empty()) {
        const std::u16string_view find(bmp.data(), 1 + bmp.size() % 2);
        RTS::ReplaceAll(bmp, find.substr(0, std::min(find.size(), bmp.size())), std::u16string_view(bmp).substr(0, 3));
    }
    return 0;
}
