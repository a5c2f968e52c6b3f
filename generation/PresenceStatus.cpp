/*
 * Maps the address a status image came from to a state, and a state to its Chinese tooltip.
 */
#include "PresenceStatus.h"

PresenceState ClassifyStatusLocation(std::u16string_view locationUrl)
{
    // Matches anywhere in the address, so one holding both names counts as online.
    if (locationUrl.find(u"77-19.gif") != std::u16string_view::npos)
        return PresenceState::Online;
    if (locationUrl.find(u"77-18.gif") != std::u16string_view::npos)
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
