#include "cli/StatusAnswer.h"

#include <string>

namespace {

// Why a query that completed told no state, or why it did not complete.
std::string NoAnswerReason(const StatusLoad& result, int timeoutSeconds)
{
    using Failure = StatusLoad::Failure;
    const std::string where = " (" + result.locationUrl + ")";
    switch (result.failure) {
    case Failure::TimedOut:
        return std::to_string(timeoutSeconds) + " 秒内没有得到回答";
    case Failure::ConnectionRefused:
        return "连接被拒绝" + where;
    case Failure::HostNotFound:
        return "找不到主机" + where;
    case Failure::HttpStatus:
        return "服务回答 HTTP 状态 " + std::to_string(result.httpStatus) + where;
    case Failure::TooManyRedirects:
        return "重定向次数过多" + where;
    case Failure::Network:
        return "网络错误: " + result.networkError + where;
    case Failure::None:
        break;
    }
    return "回答的地址不是在线或离线的图片" + where;
}

} // namespace

PresenceAnswer AnswerOf(const StatusLoad& result, int timeoutSeconds)
{
    const PresenceState state = ClassifyStatusLoad(result);
    return {state, state == PresenceState::Unknown ? NoAnswerReason(result, timeoutSeconds) : std::string()};
}

std::string_view StateName(PresenceState state)
{
    switch (state) {
    case PresenceState::Online:
        return "online";
    case PresenceState::Offline:
        return "offline";
    case PresenceState::Unknown:
        break;
    }
    return "unknown";
}
