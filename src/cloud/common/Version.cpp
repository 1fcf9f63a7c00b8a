/*
 * Builds the two version strings on first use and keeps each for the life of the program.
 */
#include "cloud/common/Version.h"

#include <initializer_list>

namespace Cloud::Common {

namespace {

using Byte = unsigned char;

JString joined(std::initializer_list<Byte> numbers, const char16_t* separator)
{
    JString text;
    for (const Byte number : numbers) {
        // The length test keeps a separator from leading the text: 4, 1, 6, 0 becomes 4.1.6.0.
        if (text.length() > 0 && separator != nullptr) {
            text += separator;
        }
        text += number;
    }
    return text;
}

}  // namespace

const JString& clientVersion()
{
    static const JString version = joined({4, 1, 6, 0}, u".");
    return version;
}

const JString& serializationProtocol()
{
    // With no separator, 1 and 6 run together as 16.
    static const JString protocol = u"GpBinaryV" + joined({1, 6}, nullptr);
    return protocol;
}

}  // namespace Cloud::Common
