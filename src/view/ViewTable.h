#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace Kw::Game {

// Paths of the pictures a look shows.
using PictureList = std::vector<std::u16string_view>;

// Views made by kind: one creator (or none) for every value of a kind byte. Kinds and codes come
// from the host's batches when online, so every byte answers with a view or with none and nothing
// is read outside the table.
template <class Base, class... Args>
class ViewTable {
public:
    using Creator = std::shared_ptr<Base> (*)(Args...);
    using Pictures = void (*)(PictureList&);
    struct Row {
        uint8_t kind;
        Creator create;
        Pictures pictures = nullptr;  // adds the paths of the pictures the view loads
    };

    constexpr ViewTable(std::initializer_list<Row> rows) { Fill(rows); }
    // A table of several row lists, each family's own (heroine and enemy shots share one table).
    template <class... Lists>
    constexpr ViewTable(std::initializer_list<Row> first, const Lists&... rest)
    {
        Fill(first);
        (Fill(rest), ...);
    }

    // The row that makes a `View` for the kind.
    template <class View>
    static constexpr Row Of(uint8_t kind)
    {
        if constexpr (requires(PictureList& out) { View::AddPictures(out); }) {
            return {kind, &MakeView<View>, &View::AddPictures};
        } else {
            return {kind, &MakeView<View>};
        }
    }

    // The row of a kind that has no view: a table checked against the model's kinds names it.
    static constexpr Row None(uint8_t kind) { return {kind, nullptr}; }

    // The view of the kind, empty for a kind without one.
    std::shared_ptr<Base> Create(uint8_t kind, Args... args) const
    {
        const Creator create = creators_[kind];
        return create != nullptr ? create(args...) : nullptr;
    }

    // Adds the paths of the pictures the kind's view loads; nothing for a kind whose view does
    // not say them.
    void AddPictures(uint8_t kind, PictureList& out) const
    {
        if (const Pictures pictures = pictures_[kind]) {
            pictures(out);
        }
    }

private:
    constexpr void Fill(std::initializer_list<Row> rows)
    {
        for (const Row& row : rows) {
            creators_[row.kind] = row.create;
            pictures_[row.kind] = row.pictures;
        }
    }

    template <class View>
    static std::shared_ptr<Base> MakeView(Args... args)
    {
        return std::make_shared<View>(args...);
    }

    std::array<Creator, 256> creators_{};
    std::array<Pictures, 256> pictures_{};
};

// Whether the view rows name every kind of the model's rows once and no other kind, for a check
// when compiling: a kind added on one side only then stops the build.
template <class ViewRows, class ModelRows>
consteval bool RowsCoverKinds(const ViewRows& views, const ModelRows& kinds)
{
    if (std::size(views) != std::size(kinds)) return false;
    for (const auto& kind : kinds) {
        size_t found = 0;
        for (const auto& view : views) found += view.kind == kind.kind ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}

}  // namespace Kw::Game
