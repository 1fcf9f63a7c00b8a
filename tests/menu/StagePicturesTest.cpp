// The pictures a stage is shown with, its preview on the stage select and its place on the loading
// screen, name no other place than the stage's own: several stages share one picture, so a word
// written into it must be part of every such stage's name.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "StageSelectTestSupport.h"
#include "base/TextConversion.h"
#include "data/TextTable.h"
#include "menu/StageSelectModel.h"
#include "model/stage/Stage.h"

namespace MenuTest {
namespace {

// The words the generator wrote into its pictures, by picture path.
std::map<std::u16string, std::u16string> PictureWords()
{
    std::map<std::u16string, std::u16string> words;
    std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "Fixtures" / "Labels" / "Pictures.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string picture, size, box, word;
        if (std::getline(fields, picture, '\t') && std::getline(fields, size, '\t') &&
            std::getline(fields, box, '\t') && std::getline(fields, word)) {
            words[RTS::AStringFromCString(picture.c_str())] = RTS::AStringFromCString(word.c_str());
        }
    }
    return words;
}

TEST(StagePicturesTest, NoStagePictureNamesAnotherPlace)
{
    LoadDemoTexts();
    const auto words = PictureWords();
    ASSERT_FALSE(words.empty()) << "no list of the pictures' words";
    int32_t stages = 0;
    for (const char16_t route : {u'F', u'T'}) {
        KwM::Scenes::StageSelectModel model;
        model.SetRoute(route);
        for (int32_t chapter = 1;; ++chapter) {
            const std::u16string name = TextTable::Instance().GetStageName(route, chapter);
            if (name.empty()) {
                break;
            }
            ++stages;
            for (const std::u16string& picture :
                 {u"UI/Desc/Desc_" + model.GetStageNameKey(chapter) + u".png",
                  u"UI/Loading/" + KwM::Game::Common::Stage::GetLoadingImageKey(route, chapter) + u".png"}) {
                const auto word = words.find(picture);
                EXPECT_TRUE(word == words.end() || name.find(word->second) != std::u16string::npos)
                    << RTS::Utf16ToUtf8String(picture) << " of " << static_cast<char>(route) << chapter << " \""
                    << RTS::Utf16ToUtf8String(name) << "\" reads \"" << RTS::Utf16ToUtf8String(word->second) << "\"";
            }
        }
    }
    EXPECT_GE(stages, 26);
}

}  // namespace
}  // namespace MenuTest
