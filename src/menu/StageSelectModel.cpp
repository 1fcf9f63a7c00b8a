/*
 * Answers the stage select's questions from the save data: what is open, won or forced, and which
 * texts and pictures belong to it. The layer sets a route and steps the difficulty; the two
 * together select the stages that the counting and record methods look at. Bests are found in two
 * steps, first the stage's record by its packed key, then the entry of the heroine who would play
 * the stage now. Only the difficulty methods run onChange, so a caller of SetRoute refreshes the
 * screen itself.
 */
#include "menu/StageSelectModel.h"

#include <array>
#include <iterator>

#include "data/SaveData.h"
#include "data/StageKey.h"
#include "data/TextTable.h"

namespace KwM::Scenes {

namespace {

constexpr int32_t kDifficulties = 4;
constexpr int32_t kEasy = 0;
constexpr int32_t kNormal = 1;
constexpr int32_t kHard = 2;

// The description pictures of route 'F' chapters 1 to 21, five a row, several chapters sharing
// one; any other chapter shows the last place.
constexpr const char16_t* kLastPlace = u"StagePalewold";
constexpr const char16_t* kRouteFNameKeys[] = {
    u"StageF01",          u"StageF02",  u"StageF03",          u"StageF04",          u"StageScarn_Out",
    u"StageWendryNoUama", u"StageHell", u"StageBambooForest", u"StageF01",          u"StageBrackenby",
    u"StageWendryNoUama", u"StageF03",  u"StageScarn_Out",    u"StageBambooForest", u"StageScarn_In",
    u"StageF01",          u"StageF04",  u"StageBrackenby",    u"StageBrackenby",    kLastPlace,
    u"StageF02",
};

// The notice keys of the menu kinds 0-4, which add a second line for the input device.
constexpr std::array<const char16_t*, 5> kTwoLineNotices{
    u"Menu_StageSelect_Start", u"Menu_StageSelect_ReinforceTrap", u"Menu_StageSelect_SelectTrap",
    u"Menu_StageSelect_SelectCharacter", u"Menu_StageSelect_ReinforceCharacter"};

// A damaged save may hold any difficulty; one outside the four is read as normal.
int32_t SavedDifficulty()
{
    const int32_t saved = SaveData::Instance().selectedDifficulty;
    return saved >= 0 && saved < kDifficulties ? saved : kNormal;
}

std::u16string ReplaceMarks(std::u16string text, const std::u16string& with)
{
    // The search resumes behind the inserted text, so a '#' inside the replacement is left alone
    // and cannot keep the loop running.
    for (size_t at = text.find(u'#'); at != std::u16string::npos; at = text.find(u'#', at + with.size())) {
        text.replace(at, 1, with);
    }
    return text;
}

const std::u16string& Text(const std::u16string& key) { return TextTable::Instance().Get(key); }

}  // namespace

StageSelectModel::StageSelectModel() : difficulty_(SavedDifficulty()) {}

int32_t StageSelectModel::MakeStageKey(uint16_t route, int32_t chapter, int8_t difficulty)
{
    // Route, chapter and difficulty each take their own bits: 'F' (0x46), chapter 7, normal gives
    // 0x460701. A chapter above 255 would spill into the route.
    return (static_cast<int32_t>(route) << 16) + (chapter << 8) + difficulty;
}

bool StageSelectModel::IsOpen(uint16_t route, int32_t chapter, int32_t difficulty) const
{
    return SaveData::Instance().IsStageOpen(StageKey::Make(route, chapter, difficulty));
}

bool StageSelectModel::IsCleared(uint16_t route, int32_t chapter, int32_t difficulty) const
{
    return SaveData::Instance().GetClearedStageFlag(StageKey::Make(route, chapter, difficulty));
}

bool StageSelectModel::ClearedAtAnyDifficulty(uint16_t route, int32_t chapter) const
{
    for (int32_t difficulty = 0; difficulty < kDifficulties; ++difficulty) {
        if (IsCleared(route, chapter, difficulty)) {
            return true;
        }
    }
    return false;
}

void StageSelectModel::SetRoute(uint16_t route)
{
    const auto& save = SaveData::Instance();
    route_ = route;
    easyAllowed_ = save.lowResultNoticed;
    hardAllowed_ = save.hardUnlockNoticed && IsOpen(route, 1, kHard);
}

void StageSelectModel::CycleDifficulty(int32_t direction)
{
    if (!easyAllowed_ && !hardAllowed_) {
        return;
    }
    // Modulo 3, adding 2 steps back and adding 4 steps forward, with no negative remainder: from
    // normal (1), direction 0 leads to (1 + 2) % 3 = 0, easy, and direction 1 to (1 + 4) % 3 = 2,
    // hard. The loop skips what is not allowed and must end, since normal is accepted whenever it
    // comes round.
    const int32_t step = direction == 0 ? 2 : 4;
    do {
        difficulty_ = (difficulty_ + step) % 3;
    } while (difficulty_ != kNormal && !(difficulty_ == kEasy && easyAllowed_) &&
             !(difficulty_ == kHard && hardAllowed_));
    Changed();
}

void StageSelectModel::LoadSavedDifficulty()
{
    difficulty_ = SavedDifficulty();
    Changed();
}

void StageSelectModel::Changed() const
{
    if (onChange) {
        onChange();
    }
}

bool StageSelectModel::HasUnclearedStage(int32_t routeIndex) const
{
    const uint16_t route = routeIndex == 0 ? u'F' : routeIndex == 1 ? u'T' : u' ';
    for (int32_t chapter = 1; IsOpen(route, chapter, difficulty_); ++chapter) {
        if (!IsCleared(route, chapter, difficulty_)) {
            return true;
        }
    }
    return false;
}

int32_t StageSelectModel::CountStages() const
{
    int32_t count = 0;
    while (IsOpen(count + 1)) {
        ++count;
    }
    return count;
}

std::u16string StageSelectModel::GetStageNameKey(int32_t chapter) const
{
    if (route_ != u'F') {
        return chapter == 1 || chapter == 2 ? u"StageF04" : u"StageScarn_In";
    }
    // Chapter 7 reads entry 6, StageHell; chapter 22 lies past the 21 entries and gets the last
    // place.
    if (chapter < 1 || chapter > static_cast<int32_t>(std::size(kRouteFNameKeys))) {
        return kLastPlace;
    }
    return kRouteFNameKeys[chapter - 1];
}

// A stage won at any difficulty no longer forces anyone. Until chapter 1 of 'F' is won, heroine 0
// is forced everywhere; after that the route's own list decides, for example heroine 8 for chapter
// 7 of 'F'. On false `heroine` is left as it was, so callers must set it beforehand or not read
// it.
bool StageSelectModel::QueryStageRecord(uint16_t route, int32_t chapter, uint8_t& heroine) const
{
    if (ClearedAtAnyDifficulty(route, chapter)) {
        return false;
    }
    int32_t forced = -1;
    if (!ClearedAtAnyDifficulty(u'F', 1)) {
        forced = 0;
    } else if (route == u'F') {
        forced = chapter == 1 ? 0 : chapter == 7 ? 8 : chapter == 22 || chapter == 23 ? 5 : -1;
    } else if (route == u'T') {
        forced = chapter >= 1 && chapter <= 3 ? 11 : -1;
    }
    if (forced < 0) {
        return false;
    }
    heroine = static_cast<uint8_t>(forced);
    return true;
}

// Winning a forced stage frees the choice, so from then on its bests are looked up for the save's
// current heroine.
uint8_t StageSelectModel::StageHeroine(int32_t chapter) const
{
    uint8_t heroine = 0;
    return QueryStageRecord(route_, chapter, heroine) ? heroine : SaveData::Instance().selectedHeroine;
}

const StageRecord* StageSelectModel::ChapterRecord(int32_t chapter) const
{
    return FindStageData(MakeStageKey(route_, chapter, static_cast<int8_t>(difficulty_)));
}

// Each row reads the bests of the heroine that plays its own chapter, so that the rows below and
// above the cursor do not show the selected stage's heroine.
const HeroineBest* StageSelectModel::OwnBest(int32_t chapter) const
{
    const StageRecord* record = ChapterRecord(chapter);
    if (record == nullptr) {
        return nullptr;
    }
    // The result points into the save data's records, so read it at once rather than keep it while
    // they may change.
    const auto found = record->heroineBests.find(StageHeroine(chapter));
    return found == record->heroineBests.end() ? nullptr : &found->second;
}

bool StageSelectModel::HasHeroineBest(int32_t chapter) const
{
    return OwnBest(chapter) != nullptr;
}

int32_t StageSelectModel::GetHeroineRank(int32_t chapter) const
{
    const HeroineBest* own = OwnBest(chapter);
    return own ? own->bestRank : 0;
}

int32_t StageSelectModel::GetHeroineScore(int32_t chapter) const
{
    const HeroineBest* own = OwnBest(chapter);
    return own ? own->bestScore : 0;
}

int32_t StageSelectModel::GetHeroineTime(int32_t chapter) const
{
    const HeroineBest* own = OwnBest(chapter);
    // With no best the value lies far above the longest time the layer shows, so the screen gives
    // it as unknown without a separate test.
    return own ? own->bestTicks : kNoHeroineTime;
}

bool StageSelectModel::IsEditScreenOpen(EditScreen screen) const
{
    constexpr int32_t kFirstOpeningChapter = 5;
    // Chapter 5 opens the first screen and each further number needs one chapter more: kSelectTrap
    // (2) needs 5 + 2 - 1 = 6, kReinforceCharacter (4) needs 8.
    return IsOpen(u'F', kFirstOpeningChapter + screen - kReinforceTrap, kEasy);
}

const StageRecord* StageSelectModel::FindStageData(int32_t key) const
{
    const auto& records = SaveData::Instance().stageRecords;
    const auto found = records.find(static_cast<uint32_t>(key));
    return found == records.end() ? nullptr : &found->second;
}

std::u16string StageSelectModel::GetCharacterRewardText(uint8_t heroine) const
{
    return ReplaceMarks(Text(u"Menu_StageSelect_GetCharacter"), TextTable::Instance().GetHeroineName(heroine));
}

std::u16string StageSelectModel::GetTrapRewardText(uint8_t trap) const
{
    return ReplaceMarks(Text(u"Menu_StageSelect_GetTrap"), TextTable::Instance().GetTrapName(trap));
}

// gamepadFlag must be set before the call, since it picks the wording. Kind 1 with a gamepad joins
// the text of Menu_StageSelect_ReinforceTrap and, on a second line, that of the same key with _PS
// added. A kind outside 0 to 7 gives an empty text.
std::u16string StageSelectModel::GetMenuText(int32_t kind) const
{
    const bool pad = gamepadFlag == 1;
    if (kind >= 0 && kind < static_cast<int32_t>(kTwoLineNotices.size())) {
        const std::u16string key = kTwoLineNotices[static_cast<size_t>(kind)];
        return Text(key) + u"\n" + Text(key + (pad ? u"_PS" : u"_PC"));
    }
    switch (kind) {
    case 5:
        return ReplaceMarks(Text(u"Menu_StageSelect_Easy"), pad ? u"L1/R1" : u"上のボタン");
    case 6:
        return ReplaceMarks(Text(u"Menu_StageSelect_Hard"), pad ? u"L1/R1" : u"上のボタン");
    // The keyboard's words point where the route button stands, right of the story's name; they
    // once read "左のボタン", which names no button there.
    case 7: return ReplaceMarks(Text(u"Menu_StageSelect_Tresilly"), pad ? u"L2/R2" : u"物語の名前の右のボタン");
    default:
        return {};
    }
}

std::shared_ptr<StageSelectModel> MakeStageSelectModel()
{
    return std::make_shared<StageSelectModel>();
}

}  // namespace KwM::Scenes
