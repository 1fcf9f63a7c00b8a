#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace Kw::Game {

// Views made by kind: one creator (or none) for every value of a kind byte. Kinds and codes come
// from the host's batches when online, so every byte answers with a view or with none and nothing
// is read outside the table.
template <class Base, class... Args>
class ViewTable {
public:
    using Creator = std::shared_ptr<Base> (*)(Args...);
    struct Row {
        uint8_t kind;
        Creator create;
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
        return {kind, &MakeView<View>};
    }

    // The view of the kind, empty for a kind without one.
    std::shared_ptr<Base> Create(uint8_t kind, Args... args) const
    {
        const Creator create = creators_[kind];
        return create != nullptr ? create(args...) : nullptr;
    }

private:
    constexpr void Fill(std::initializer_list<Row> rows)
    {
        for (const Row& row : rows) {
            creators_[row.kind] = row.create;
        }
    }

    template <class View>
    static std::shared_ptr<Base> MakeView(Args... args)
    {
        return std::make_shared<View>(args...);
    }

    std::array<Creator, 256> creators_{};
};

}  // namespace Kw::Game
