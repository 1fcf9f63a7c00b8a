#include "SourceFields.h"

#include <charconv>

#include "rts/TextConversion.h"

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

int32_t SourceFields::Int()
{
    const std::string* field = Take();
    int32_t value = 0;
    if (field != nullptr) {
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        if (error != std::errc() || end != field->data() + field->size()) {
            error_ = error_.empty() ? "\"" + *field + "\" is not a whole number" : error_;
        }
    }
    return value;
}

float SourceFields::Float()
{
    const std::string* field = Take();
    float value = 0.0f;
    if (field != nullptr) {
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        if (error != std::errc() || end != field->data() + field->size()) {
            error_ = error_.empty() ? "\"" + *field + "\" is not a number" : error_;
        }
    }
    return value;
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
