#include "presence/PresenceStatus.h"

namespace {

// What follows the authority, when there is one, up to any query or fragment.
std::string_view UrlPath(std::string_view url)
{
    const std::string_view beforeQuery = url.substr(0, url.find_first_of("?#"));
    const std::size_t authority = beforeQuery.find("://");
    if (authority == std::string_view::npos)
        return beforeQuery;
    const std::size_t path = beforeQuery.find('/', authority + 3);
    return path == std::string_view::npos ? std::string_view() : beforeQuery.substr(path);
}

} // namespace

PresenceState ClassifyStatusLoad(const StatusLoad& load)
{
    using Failure = StatusLoad::Failure;
    if (load.failure == Failure::TimedOut || load.failure == Failure::BadAddress
        || (load.failure != Failure::None && load.redirects == 0))
        return PresenceState::Unknown;
    const std::string_view path = UrlPath(load.locationUrl);
    if (path.find("77-19.gif") != std::string_view::npos)
        return PresenceState::Online;
    if (path.find("77-18.gif") != std::string_view::npos)
        return PresenceState::Offline;
    return PresenceState::Unknown;
}

std::u16string_view PresenceTooltip(PresenceState state)
{
    switch (state) {
    case PresenceState::Online:
        return u"当前在线";
    case PresenceState::Offline:
        return u"当前离线或隐身";
    case PresenceState::Unknown:
        break;
    }
    return u"未查询";
}
