/*
 * Turns the text fields of one source line into typed values, in order. Every getter goes through
 * Take, which moves to the next field or records that none is left.
 */
#include "SourceFields.h"

#include <charconv>

#include "base/TextConversion.h"

namespace DemoData {

const std::string* SourceFields::Take()
{
    if (AtEnd()) {
        if (error_.empty()) {
            error_ = "a field is missing";
        }
        return nullptr;
    }
    return &fields_[next_++];
}

template <class T>
T SourceFields::Number(const char* what)
{
    const std::string* field = Take();
    T value{};
    if (field != nullptr) {
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        // "12x" parses as 12 but stops at the x, so it is refused. The caller still gets a value,
        // and must ask Ok() before relying on it.
        if ((error != std::errc() || end != field->data() + field->size()) && error_.empty()) {
            error_ = "\"" + *field + "\" is not " + what;
        }
    }
    return value;
}

int32_t SourceFields::Int()
{
    return Number<int32_t>("a whole number");
}

float SourceFields::Float()
{
    return Number<float>("a number");
}

std::string SourceFields::Word()
{
    const std::string* field = Take();
    return field != nullptr ? *field : std::string();
}

std::u16string SourceFields::Text()
{
    return RTS::AStringFromCString(Word().c_str());
}

}  // namespace DemoData
