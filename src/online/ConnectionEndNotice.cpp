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

// The host of "host:port" or "[v6]:port".
std::u16string HostOf(const std::u16string& server)
{
    if (server.starts_with(u'[')) {
        return server.substr(1, server.find(u']') - 1);
    }
    return server.substr(0, server.rfind(u':'));
}

// What became of the name of `server`: that it resolved to nothing, or the addresses tried when
// they are more than the one written.
std::u16string TriedOf(const Network::ConnectionEnd& end, const std::u16string& server)
{
    if (end.unresolved) {
        return u"\n名前からアドレスが見つかりませんでした。";
    }
    if (end.tried.empty() || (end.tried.size() == 1 && end.tried.front() == HostOf(server))) {
        return u"";
    }
    std::u16string line = u"\n試したアドレス: ";
    for (size_t i = 0; i < end.tried.size(); ++i) {
        line += (i == 0 ? u"" : u", ") + end.tried[i];
    }
    return line;
}

}  // namespace

std::u16string ConnectionEndNotice(const Network::ConnectionEnd& end, bool whileConnecting,
                                   const std::u16string& nameServer)
{
    switch (end.cause) {
    case Cause::NoAnswer: {
        const std::u16string server = end.server.empty() ? nameServer : end.server;
        return u"接続に失敗しました。\n接続先: " + server + TriedOf(end, server);
    }
    case Cause::Full: return u"ルームサービスが満員です。\nしばらくしてから接続してください。";
    case Cause::Ended: return u"切断されました。\n理由: " + ReasonOf(end.code) + u" (" + Decimal(end.code) + u")";
    case Cause::Stopped: return kServiceStoppedNotice;
    case Cause::Unknown: break;
    }
    return whileConnecting ? u"接続に失敗しました。\n接続先: " + nameServer : u"切断されました。";
}

}  // namespace Kw::Scenes
