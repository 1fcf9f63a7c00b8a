#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "model/common/KindTable.h"
#include "model/common/ReferenceObject.h"
#include "model/common/TrapKindTable.h"

namespace KwM::Game {

// The client world's bases; the client world defines them.
class Player;
class Enemy;
class Trap;
class ClientBullet;
class Item;
class CharactorAffecter;
// The server world's bases.
class SPlayer;
class SEnemy;
class STrap;
class SItem;

// The makers of one family on one side, by kind. Every kind of the family's table has a row; a row
// whose class is not built yet has no creator, and creating it gives nothing.
template <class Base>
class CreatorTable {
public:
    using Creator = Base* (*)();

    // Rows for the kinds of the family that this side makes by kind.
    CreatorTable(KindFamily family, bool serverSide)
    {
        for (const KindRow& row : KindTable(family)) {
            if (!serverSide || row.serverCreator) rows_.emplace(row.kind, nullptr);
        }
    }
    // Rows for the trap kinds in force, which both sides make by kind.
    explicit CreatorTable(std::span<const TrapKindRow> kinds)
    {
        for (const TrapKindRow& row : kinds) rows_.emplace(row.kind, nullptr);
    }

    bool HasRow(uint8_t kind) const { return rows_.contains(kind); }
    // Whether a creator is registered for the kind.
    bool Has(uint8_t kind) const
    {
        const auto found = rows_.find(kind);
        return found != rows_.end() && found->second != nullptr;
    }
    // A new object with one reference for the caller, or null when the kind has no creator.
    [[nodiscard]] ReferencePtr<Base> Create(uint8_t kind) const
    {
        const auto found = rows_.find(kind);
        if (found == rows_.end() || found->second == nullptr) return nullptr;
        return ReferencePtr<Base>::Adopt(found->second());
    }
    // Gives a row its creator; a kind without a row has none to give.
    bool SetCreator(uint8_t kind, Creator creator)
    {
        const auto found = rows_.find(kind);
        if (found == rows_.end()) return false;
        found->second = creator;
        return true;
    }
    size_t RowCount() const { return rows_.size(); }

private:
    std::map<uint8_t, Creator> rows_;
};

// A creator of the concrete class T in a table of base Base. The object starts zeroed where its
// constructors set nothing.
template <class T, class Base>
Base* Construct()
{
    return new T();
}

// The one place where objects are made by kind: ten tables, six for the client world's mirrors
// and four for the server world's objects. Each world makes its own factory for a stage and
// consults only its side's tables.
class Generator {
public:
    Generator();
    virtual ~Generator() = default;

    CreatorTable<Player> clientHeroines{KindFamily::kHeroine, false};
    CreatorTable<Enemy> clientEnemies{KindFamily::kEnemy, false};
    CreatorTable<Trap> clientTraps{TrapKindTable()};
    CreatorTable<ClientBullet> clientBullets{KindFamily::kClientBullet, false};
    CreatorTable<Item> clientItems{KindFamily::kItem, false};
    CreatorTable<CharactorAffecter> clientAffecters{KindFamily::kClientAffecter, false};
    CreatorTable<SPlayer> serverHeroines{KindFamily::kHeroine, true};
    CreatorTable<SEnemy> serverEnemies{KindFamily::kEnemy, true};
    CreatorTable<STrap> serverTraps{TrapKindTable()};
    CreatorTable<SItem> serverItems{KindFamily::kItem, true};

private:
    // The creators of the classes built so far, side by side.
    void RegisterClientCreators();
    void RegisterServerCreators();
};

}  // namespace KwM::Game
