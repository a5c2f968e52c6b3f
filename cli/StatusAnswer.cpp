#include "cli/StatusAnswer.h"

#include "presence/NoAnswerReason.h"

#include <string>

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
