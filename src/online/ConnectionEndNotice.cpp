#include "online/ConnectionEndNotice.h"

namespace Kw::Scenes {

namespace {

using Cause = Network::ConnectionEnd::Cause;

// The room service's status codes of an end, as a player reads them.
std::u16string ReasonOf(int32_t code)
{
    switch (code) {
    case 1040: return u"応答がなくなりました";
    case 1041: return u"サービス側で時間切れになりました";
    case 1043: return u"サービスが接続を終了しました";
    default: return u"通信エラー";
    }
}

std::u16string Decimal(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string ConnectionEndNotice(const Network::ConnectionEnd& end, bool whileConnecting,
                                   const std::u16string& nameServer)
{
    switch (end.cause) {
    case Cause::NoAnswer: return u"接続に失敗しました。\n接続先: " + (end.server.empty() ? nameServer : end.server);
    case Cause::Full: return u"ルームサービスが満員です。\nしばらくしてから接続してください。";
    case Cause::Ended: return u"切断されました。\n理由: " + ReasonOf(end.code) + u" (" + Decimal(end.code) + u")";
    case Cause::Unknown: break;
    }
    return whileConnecting ? u"接続に失敗しました。\n接続先: " + nameServer : u"切断されました。";
}

}  // namespace Kw::Scenes
