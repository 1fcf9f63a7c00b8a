/*
 * Finds a family's rows and a single kind's row by binary search, with the strict order that
 * search needs checked at compile time.
 */
#include "model/common/KindTable.h"

#include <algorithm>

namespace KwM::Game {
namespace {

// FindKind searches the rows by halves.
consteval bool AscendOnce(std::span<const KindRow> rows)
{
    for (size_t i = 1; i < rows.size(); ++i) {
        // Equal neighbours fail too, so a kind listed twice stops the build.
        if (rows[i - 1].kind >= rows[i].kind) return false;
    }
    return true;
}

static_assert(AscendOnce(kHeroineKinds) && AscendOnce(kEnemyKinds) && AscendOnce(kClientBulletKinds) &&
                  AscendOnce(kClientAffecterKinds) && AscendOnce(kItemKinds),
              "every family lists its kinds once each, in order");

}  // namespace

std::span<const KindRow> KindTable(KindFamily family)
{
    switch (family) {
    case KindFamily::kHeroine: return kHeroineKinds;
    case KindFamily::kEnemy: return kEnemyKinds;
    case KindFamily::kClientBullet: return kClientBulletKinds;
    case KindFamily::kClientAffecter: return kClientAffecterKinds;
    case KindFamily::kItem: return kItemKinds;
    }
    // A value outside the enumerators gets an empty span, for which FindKind returns nullptr.
    return {};
}

const KindRow* FindKind(KindFamily family, uint8_t kind)
{
    const auto rows = KindTable(family);
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), kind, [](const KindRow& row, uint8_t k) { return row.kind < k; });
    // The search stops at the first kind not below the one sought: client bullet 11 lands on row
    // 12 and yields nullptr.
    return found != rows.end() && found->kind == kind ? &*found : nullptr;
}

}  // namespace KwM::Game
