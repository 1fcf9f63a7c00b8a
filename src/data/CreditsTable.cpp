/*
 * Stores the credits texts by key and joins them into the two columns of the staff roll. The
 * builders walk the rows from 1 and ask Has before they fetch a cell, because Get adds an absent
 * key and would make a missing row look present.
 */
#include "data/CreditsTable.h"

#include "base/TextConversion.h"
#include "data/ParameterFile.h"

CreditsTable& CreditsTable::Instance()
{
    static CreditsTable table;
    return table;
}

ParameterFile::LoadReport CreditsTable::Load(std::span<const uint8_t> bytes) { return ParameterFile::ReadTexts(bytes, texts_); }

bool CreditsTable::Has(std::u16string_view key) const { return texts_.contains(key); }

const std::u16string& CreditsTable::Get(std::u16string_view key) { return ParameterFile::TextOrEmpty(texts_, key); }

namespace Credits {

namespace {

constexpr char16_t kBlank = u'\u3000';

// Row numbers carry no padding: "Name_" and 12 give "Name_12".
std::u16string RowKey(const char* column, int row)
{
    return RTS::AStringFromCString((std::string(column) + std::to_string(row)).c_str());
}

std::u16string Cell(CreditsTable& table, const std::u16string& key)
{
    const auto& text = table.Get(key);
    return text == u"*" ? std::u16string(1, kBlank) : text;
}

}  // namespace

std::u16string BuildNameText(CreditsTable& table)
{
    std::u16string text;
    for (int row = 1; table.Has(RowKey("Name_", row)); ++row) {
        text += Cell(table, RowKey("Name_", row)) + u"\n";
    }
    return text;
}

std::u16string BuildRollText(CreditsTable& table)
{
    std::u16string text;
    for (int row = 1;; ++row) {
        if (table.Has(RowKey("Roll_", row))) {
            text += Cell(table, RowKey("Roll_", row));
        } else if (!table.Has(RowKey("Name_", row))) {
            // Only a row with neither role nor name ends the column. A row with a name but no role
            // still adds a blank line, which keeps later roles level with their names.
            break;
        }
        text += std::u16string(1, kBlank) + u"\n";
    }
    return text;
}

}  // namespace Credits
