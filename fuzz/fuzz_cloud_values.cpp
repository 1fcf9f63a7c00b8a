// The room-service client's value reader over arbitrary bytes: it never reads past the body,
// fails on bad counts and deep nesting, and a value it reads is written back to the same bytes
// it was read from or, where the wire allowed several forms, to bytes that read back equal.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/Dictionary.h"
#include "cloud/common/Serializer.h"

using Cloud::Common::Dictionary;
using Cloud::Common::Object;
using Cloud::Common::Serializer;
using Cloud::Common::Helpers::DeSerializerImplementation;
using Cloud::Common::Helpers::SerializerImplementation;

namespace {

void checkRoundTrip(const Object& value)
{
    Serializer serializer;
    if (!serializer.push(value)) {
        // Values the writer refuses (a null in a declared dictionary slot, say) can arrive.
        return;
    }
    DeSerializerImplementation again(serializer.getData(), serializer.getSize());
    Object reread;
    if (!again.pop(reread) || again.remaining() != 0 || !(reread == value || value != value)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeSerializerImplementation reader(data, size);
    Object value;
    const bool read = reader.pop(value);
    if (reader.remaining() > size) {
        std::abort();
    }
    if (read) {
        checkRoundTrip(value);
        value.toString(true);
    }

    // The same bytes as a parameter table, the form of message bodies.
    DeSerializerImplementation parameters(data, size);
    Dictionary<unsigned char, Object> table;
    if (parameters.popParameters(table)) {
        SerializerImplementation writer;
        writer.pushParameters(table);
    }
    return 0;
}
