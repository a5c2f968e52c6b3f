#include "presence/PresenceStatus.h"

namespace {

// What follows the authority, when there is one, up to any query or fragment.
std::u16string_view UrlPath(std::u16string_view url)
{
    const std::u16string_view beforeQuery = url.substr(0, url.find_first_of(u"?#"));
    const std::size_t authority = beforeQuery.find(u"://");
    if (authority == std::u16string_view::npos)
        return beforeQuery;
    const std::size_t path = beforeQuery.find(u'/', authority + 3);
    return path == std::u16string_view::npos ? std::u16string_view() : beforeQuery.substr(path);
}

} // namespace

PresenceState ClassifyStatusLoad(const StatusLoad& load)
{
    if (load.failed && load.redirects == 0)
        return PresenceState::Unknown;
    const std::u16string_view path = UrlPath(load.locationUrl);
    if (path.find(u"77-19.gif") != std::u16string_view::npos)
        return PresenceState::Online;
    if (path.find(u"77-18.gif") != std::u16string_view::npos)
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
