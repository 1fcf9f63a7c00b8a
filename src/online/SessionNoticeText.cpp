/*
 * Maps a session notice to its fixed Japanese text, as a view of a literal; a value without a case
 * gives empty text.
 */
#include "online/SessionNoticeText.h"

namespace Kw::Scenes {

std::u16string_view SessionNoticeText(KwM::Scenes::RoomNotice notice)
{
    using enum KwM::Scenes::RoomNotice;
    switch (notice) {
    case kStageNotLoaded: return u"ステージを読み込めなかったため、\nゲームを開始できませんでした。";
    case kGameGivenUp:
        return u"ゲームを開始できなかったため、ルームに戻りました。\n理由はチャット欄に表示されています。";
    case kHostLeft: return u"ホストが退室したため、ルームを出ました。";
    }
    return u"";
}

}  // namespace Kw::Scenes
