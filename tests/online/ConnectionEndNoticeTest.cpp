#include <gtest/gtest.h>

#include "online/ConnectionEndNotice.h"

namespace Kw::Scenes {
namespace {

using Cause = Network::ConnectionEnd::Cause;

// The three cases a player must tell apart read apart: no answer (with the address tried), the
// service full, the connection ended (with the reason the service gave); a transport that cannot
// tell still says whether connecting failed or the connection was lost.
TEST(ConnectionEndNoticeTest, NamesTheCauseAndWhatGoesWithIt)
{
    struct Case {
        Network::ConnectionEnd end;
        bool whileConnecting;
        const char16_t* text;
    };
    const Case cases[] = {
        {{Cause::NoAnswer, u"lanhost:5055", 1040}, true, u"接続に失敗しました。\n接続先: lanhost:5055"},
        // A name: the addresses it resolved to that were tried, or that it resolved to none.
        {{Cause::NoAnswer, u"lanhost:5055", 1039, {u"fd00::1", u"10.0.0.1"}},
         true,
         u"接続に失敗しました。\n接続先: lanhost:5055\n試したアドレス: fd00::1, 10.0.0.1"},
        {{Cause::NoAnswer, u"lanhost:5055", 1039, {u"10.0.0.1"}},
         true,
         u"接続に失敗しました。\n接続先: lanhost:5055\n試したアドレス: 10.0.0.1"},
        {{Cause::NoAnswer, u"lanhost:5055", 1023, {}, true},
         true,
         u"接続に失敗しました。\n接続先: lanhost:5055\n名前からアドレスが見つかりませんでした。"},
        // An address is the one address tried.
        {{Cause::NoAnswer, u"10.0.0.1:5056", 1023, {u"10.0.0.1"}},
         false,
         u"接続に失敗しました。\n接続先: 10.0.0.1:5056"},
        {{Cause::NoAnswer, u"[::1]:5056", 1023, {u"::1"}}, false, u"接続に失敗しました。\n接続先: [::1]:5056"},
        {{Cause::NoAnswer, u"10.0.0.1:5056", 1040}, false, u"接続に失敗しました。\n接続先: 10.0.0.1:5056"},
        {{Cause::NoAnswer, u"", 1023}, true, u"接続に失敗しました。\n接続先: 127.0.0.1"},
        {{Cause::Full, u"lanhost:5055", 1042}, true, u"ルームサービスが満員です。\nしばらくしてから接続してください。"},
        {{Cause::Full, u"lanhost:5056", 1042},
         false,
         u"ルームサービスが満員です。\nしばらくしてから接続してください。"},
        {{Cause::Ended, u"lanhost:5056", 1043}, false, u"切断されました。\n理由: サービスが接続を終了しました (1043)"},
        {{Cause::Ended, u"lanhost:5056", 1041},
         false,
         u"切断されました。\n理由: サービス側で時間切れになりました (1041)"},
        {{Cause::Ended, u"lanhost:5056", 1040}, false, u"切断されました。\n理由: 応答がなくなりました (1040)"},
        {{Cause::Ended, u"lanhost:5055", 32755}, true, u"切断されました。\n理由: 通信エラー (32755)"},
        {{Cause::Stopped, u"lanhost:5056", 1044}, false, u"ルームサービスが停止したため、\n切断されました。"},
        {{}, true, u"接続に失敗しました。\n接続先: 127.0.0.1"},
        {{}, false, u"切断されました。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionEndNotice(c.end, c.whileConnecting, u"127.0.0.1"), c.text)
            << static_cast<int>(c.end.cause) << " " << c.end.code;
    }
}

}  // namespace
}  // namespace Kw::Scenes
