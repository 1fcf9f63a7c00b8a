#pragma once

#include <string_view>

#include "session/SceneGameClient.h"

namespace Kw::Scenes {

// What a screen writes for one of the session's notices.
std::u16string_view SessionNoticeText(KwM::Scenes::RoomNotice notice);

}  // namespace Kw::Scenes
