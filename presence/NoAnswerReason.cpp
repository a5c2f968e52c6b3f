#include "presence/NoAnswerReason.h"

std::string NoAnswerReason(const StatusLoad& result, int timeoutSeconds, ReasonAddress address)
{
    using Failure = StatusLoad::Failure;
    const std::string where = address == ReasonAddress::Named ? " (" + result.locationUrl + ")" : std::string();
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
    case Failure::BadAddress:
        if (result.locationUrl.empty())
            return "查询地址无效: " + result.addressFault;
        return "重定向的地址无效: " + result.addressFault + where;
    case Failure::HeaderTooLong:
        return "服务回答的头部有一行过长" + where;
    case Failure::Network:
        return "网络错误: " + result.networkError + where;
    // Said of the program, not of an address.
    case Failure::NoQueryModule:
        return "无法载入查询模块: " + result.queryModuleFault;
    case Failure::None:
        break;
    }
    return "回答的地址不是在线或离线的图片" + where;
}
