// The loadout and upgrade icons: where a candidate's icon sits and how it talks to its model.
#include "MenuTestSupport.h"
#include "menu/EditIcon.h"

namespace MenuTest {
namespace {

// The parts of the loadout model an icon uses, counting the calls.
struct FakeModel {
    int32_t current = -1;
    int currentSet = 0;
    int currentCleared = 0;
    int picks = 0;

    int32_t IconColumns() const { return 5; }
    std::u16string IconKey(int32_t) const { return u"Tavel"; }
    std::u16string SelectedIconKey(int32_t index) const { return IconKey(index) + u"_Selected"; }
    int32_t CurrentIndex() const { return current; }
    void SetCurrentIndex(int32_t index) { current = index; }
    void RunCurrentSet() { ++currentSet; }
    void RunCurrentCleared() { ++currentCleared; }
    bool Pick()
    {
        ++picks;
        return true;
    }
};

using Icon = Kw::Common::EditIcon<FakeModel>;
using EditIconTest = MenuFixture;

TEST_F(EditIconTest, IconsSitInRowsOfFive)
{
    EXPECT_FLOAT_EQ(Kw::Common::EditIconPosition(7, 5).X, 244);
    EXPECT_FLOAT_EQ(Kw::Common::EditIconPosition(7, 5).Y, 173);
    EXPECT_FLOAT_EQ(Kw::Common::EditIconPosition(0, 5).X, 90);
    EXPECT_FLOAT_EQ(Kw::Common::EditIconPosition(17, 5).Y, 327);
}

TEST_F(EditIconTest, AnIconMakesItsCandidateCurrentAndPicksIt)
{
    const auto layer = StartOnPlainScene();
    const auto model = std::make_shared<FakeModel>();
    const auto icon = std::make_shared<Icon>(model, 7);
    layer->AddObject(icon);
    Frame();
    EXPECT_FLOAT_EQ(icon->GetPosition().X, 244);
    EXPECT_FLOAT_EQ(icon->GetPosition().Y, 173);
    ASSERT_TRUE(icon->normalTexture);
    ASSERT_TRUE(icon->selectedTexture);
    EXPECT_EQ(icon->GetTexture(), icon->normalTexture);

    MoveMouse(280, 200);
    Click(0);
    EXPECT_EQ(model->current, 7);
    EXPECT_EQ(model->currentSet, 1);
    EXPECT_EQ(model->picks, 1);

    // Another icon took over: leaving this one must not clear it.
    model->current = 3;
    MoveMouse(0, 0);
    Frame();
    EXPECT_EQ(model->current, 3);
    EXPECT_EQ(model->currentCleared, 0);

    MoveMouse(280, 200);
    Frame();
    MoveMouse(0, 0);
    Frame();
    EXPECT_EQ(model->current, -1);
    EXPECT_EQ(model->currentCleared, 1);
}

}  // namespace
}  // namespace MenuTest
