#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

#include "data/ParameterFile.h"

// The staff roll's texts by key: "Roll_" + row for the role column, "Name_" + row for the names.
class CreditsTable {
public:
    // The one table of the process.
    static CreditsTable& Instance();

    // Adds the text entries of one file; numbers are skipped.
    ParameterFile::LoadReport Load(std::span<const uint8_t> bytes);
    bool Has(std::u16string_view key) const;
    // The text of the key; an absent key is added with the empty text, which is returned.
    const std::u16string& Get(std::u16string_view key);

private:
    ParameterFile::TextMap texts_;
};

// The two columns of the staff roll, one line per row number from 1 up to the first row without a
// name (for the names) or without a name or role (for the roles). A cell that is exactly "*" shows
// as an ideographic space; every role line ends with one before its line feed.
namespace Credits {

std::u16string BuildRollText(CreditsTable& table = CreditsTable::Instance());
std::u16string BuildNameText(CreditsTable& table = CreditsTable::Instance());

}  // namespace Credits
