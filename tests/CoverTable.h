#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>

// A table of the readers of the player's input under the layers that can cover them: a row is a
// (cover, reader) pair of indices into two tables of named entries, named "<reader>Under<cover>".
namespace CoverTable {

template <class Covers, class Readers>
auto Rows(const Covers& covers, const Readers& readers)
{
    return testing::Combine(testing::Range<size_t>(0, std::size(covers)),
                            testing::Range<size_t>(0, std::size(readers)));
}

template <class Covers, class Readers>
auto Names(const Covers& covers, const Readers& readers)
{
    return [&covers, &readers](const testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
        return std::string(readers[std::get<1>(info.param)].name) + "Under" + covers[std::get<0>(info.param)].name;
    };
}

}  // namespace CoverTable
