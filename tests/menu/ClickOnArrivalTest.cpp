// A click in the frame the pointer reaches a loadout icon or an upgrade row, as a tap on a touch
// screen always is, acts on that icon or row, never on the one the pointer came from, on every
// screen whose push acts on the model's current candidate or row.
#include <functional>
#include <string>

#include "EditLayerTestSupport.h"
#include "menu/ReinforcePlayerLayer.h"
#include "menu/ReinforceTrapLayer.h"
#include "menu/SelectLayer.h"

namespace MenuTest {
namespace {

using Kw::Common::EditLayer;

class ClickOnArrivalTest : public EditLayerFixture, public testing::WithParamInterface<size_t> {
public:
    using EditLayerFixture::IsDrawn;
    using EditLayerFixture::kIconHalf;
    using EditLayerFixture::Open;
    using EditLayerFixture::Press;
    using EditLayerFixture::Save;
};

// Where the pointer rests first (nowhere, or on a button) and the button it then reaches with the
// click in the same frame.
struct Arrival {
    const char* name;
    // Opens the screen on the save it needs and gives the screen and the two points.
    std::function<std::shared_ptr<EditLayer>(ClickOnArrivalTest&, eng::Vector2DF& from, eng::Vector2DF& to)> open;
    std::function<void(const EditLayer&)> expect;
};

eng::Vector2DF IconMiddle(const EditLayer& layer, size_t index)
{
    const auto position = layer.GetIcons().at(index)->GetPosition();
    return {position.X + ClickOnArrivalTest::kIconHalf, position.Y + ClickOnArrivalTest::kIconHalf};
}

eng::Vector2DF RowMiddle(const Kw::Common::ReinforceTrapLayer& layer, size_t row)
{
    const auto position = layer.GetRows().at(row).button->GetPosition();
    return {position.X + 150, position.Y + 50};
}

constexpr eng::Vector2DF kNowhere{900, 20};
constexpr int32_t kFromNowhere = -1;

// The screen opened with the pointer to come from icon `from` (or nowhere) to icon `to`.
std::shared_ptr<EditLayer> OpenOnIcons(ClickOnArrivalTest& test, std::shared_ptr<EditLayer> layer, int32_t from,
                                       int32_t to, eng::Vector2DF& fromPoint, eng::Vector2DF& toPoint)
{
    test.Open(layer);
    fromPoint = from == kFromNowhere ? kNowhere : IconMiddle(*layer, static_cast<size_t>(from));
    toPoint = IconMiddle(*layer, static_cast<size_t>(to));
    return layer;
}

std::shared_ptr<EditLayer> OpenHeroines(ClickOnArrivalTest& test, eng::Vector2DF& from, eng::Vector2DF& to,
                                        int32_t icon)
{
    test.Save().unlockedHeroines = {0, 1, 2, 3, 4, 5, 6};
    test.Save().selectedHeroine = 1;
    return OpenOnIcons(test, Kw::Common::MakeSelectPlayerLayer(), icon, 6, from, to);
}

std::shared_ptr<EditLayer> OpenTraps(ClickOnArrivalTest& test, eng::Vector2DF& from, eng::Vector2DF& to)
{
    test.Save().unlockedTraps = {2, 5, 9};
    return OpenOnIcons(test, Kw::Common::MakeSelectTrapLayer(), 0, 2, from, to);
}

std::shared_ptr<EditLayer> OpenPlayerUpgrades(ClickOnArrivalTest& test, eng::Vector2DF& from, eng::Vector2DF& to,
                                              int32_t icon)
{
    test.Save().reinforcePoints = 5;
    return OpenOnIcons(test, Kw::Common::MakeReinforcePlayerLayer(), icon, 4, from, to);
}

std::shared_ptr<EditLayer> OpenTrapUpgrades(ClickOnArrivalTest& test, eng::Vector2DF& from, eng::Vector2DF& to)
{
    test.Save().unlockedTraps = {2, 5, 9};
    test.Save().trapLevels[5] = {3, 0, 0};
    return OpenOnIcons(test, Kw::Common::MakeReinforceTrapLayer(), 0, 1, from, to);
}

// The rows of trap 5, decided by keys so that the pointer is where the test puts it.
std::shared_ptr<EditLayer> OpenTrapUpgradeRows(ClickOnArrivalTest& test, eng::Vector2DF& from, eng::Vector2DF& to)
{
    test.Save().unlockedTraps = {2, 5};
    test.Save().reinforcePoints = 10;
    auto layer = test.Open(Kw::Common::MakeReinforceTrapLayer());
    test.Press(Keys::D);
    test.Press(Keys::D);
    test.Press(Keys::Enter);
    EXPECT_TRUE(layer->GetModel()->IsDecided());
    const auto& rows = static_cast<const Kw::Common::ReinforceTrapLayer&>(*layer);
    from = RowMiddle(rows, 0);
    to = RowMiddle(rows, 2);
    return layer;
}

const Arrival kArrivals[] = {
    {"HeroineFromAnotherIcon", [](auto& test, auto& from, auto& to) { return OpenHeroines(test, from, to, 2); },
     [](const EditLayer&) { EXPECT_EQ(SaveData::Instance().selectedHeroine, 6); }},
    {"HeroineTappedFromNowhere",
     [](auto& test, auto& from, auto& to) { return OpenHeroines(test, from, to, kFromNowhere); },
     [](const EditLayer&) { EXPECT_EQ(SaveData::Instance().selectedHeroine, 6); }},
    {"TrapFromAnotherIcon", OpenTraps,
     [](const EditLayer& layer) {
         EXPECT_EQ(layer.GetModel()->PickCount(), 1);
         EXPECT_EQ(layer.GetModel()->Picks()[0], 2);
     }},
    {"PlayerUpgradeFromAnotherIcon",
     [](auto& test, auto& from, auto& to) { return OpenPlayerUpgrades(test, from, to, 1); },
     [](const EditLayer&) {
         EXPECT_EQ(SaveData::Instance().GetPlayerReinforceLevels(1), (SaveData::Levels{0, 0, 0}));
         EXPECT_EQ(SaveData::Instance().GetPlayerReinforceLevels(4), (SaveData::Levels{1, 0, 0}));
     }},
    {"PlayerUpgradeTappedFromNowhere",
     [](auto& test, auto& from, auto& to) { return OpenPlayerUpgrades(test, from, to, kFromNowhere); },
     [](const EditLayer&) {
         EXPECT_EQ(SaveData::Instance().GetPlayerReinforceLevels(0), (SaveData::Levels{0, 0, 0}));
         EXPECT_EQ(SaveData::Instance().GetPlayerReinforceLevels(4), (SaveData::Levels{1, 0, 0}));
     }},
    {"TrapUpgradeFromAnotherIcon", OpenTrapUpgrades,
     [](const EditLayer& layer) {
         EXPECT_TRUE(layer.GetModel()->IsDecided());
         EXPECT_EQ(layer.GetModel()->CurrentIndex(), 1);
         EXPECT_TRUE(ClickOnArrivalTest::IsDrawn(u"バリケード"));
         EXPECT_TRUE(ClickOnArrivalTest::IsDrawn(u"Lv.3"));  // the rows are the trap's own
     }},
    {"TrapUpgradeRowFromAnotherRow", OpenTrapUpgradeRows,
     [](const EditLayer&) {
         EXPECT_EQ(SaveData::Instance().GetTrapReinforceLevels(5), (SaveData::Levels{0, 0, 1}));
     }},
};

TEST_P(ClickOnArrivalTest, TheClickActsOnTheButtonReached)
{
    const Arrival& arrival = kArrivals[GetParam()];
    eng::Vector2DF from;
    eng::Vector2DF to;
    const auto layer = arrival.open(*this, from, to);
    MoveMouse(from.X, from.Y);
    Frame();
    MoveMouse(to.X, to.Y);
    Click(0);
    arrival.expect(*layer);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ClickOnArrivalTest, testing::Range<size_t>(0, std::size(kArrivals)),
                         [](const auto& info) { return std::string(kArrivals[info.param].name); });

}  // namespace
}  // namespace MenuTest
