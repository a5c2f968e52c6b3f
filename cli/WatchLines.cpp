#include "cli/WatchLines.h"

#include "cli/JsonObject.h"
#include "cli/StatusAnswer.h"
#include "core/PrintableText.h"
#include "core/Utf16Text.h"

#include <ctime>

namespace {

// 2026-12-18T09:30:05+08:00
std::string LocalIsoTime(std::chrono::system_clock::time_point at)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string stamped(text, length);
    // strftime gives +0800.
    if (stamped.size() >= 5)
        stamped.insert(stamped.size() - 2, ":");
    return stamped;
}

} // namespace

WatchLines::WatchLines(OutputBuffer& out, bool json, OutputBuffer::Ready ready)
    : m_out(out)
    , m_json(json)
    , m_ready(std::move(ready))
{
}

bool WatchLines::seatChanged(WallTime at, const Seat& seat, std::optional<PresenceState> previous,
                             std::string_view reason)
{
    const std::string time = LocalIsoTime(at);
    const PresenceState state = seat.state.value_or(PresenceState::Unknown);
    const std::string text = Utf16ToUtf8(PresenceTooltip(state));
    std::string line;
    if (m_json) {
        JsonObject object;
        object.add("time", time).add("name", seat.name);
        if (!seat.label.empty())
            object.add("label", seat.label);
        object.add("state", StateName(state));
        if (previous)
            object.add("previous", StateName(*previous));
        object.add("text", text);
        if (!reason.empty())
            object.add("reason", PrintableText(reason));
        line = object.line();
    } else {
        line = time + "\t" + PrintableText(seat.name);
        if (!seat.label.empty())
            line += "\t" + PrintableText(seat.label);
        line += "\t" + text;
        if (!reason.empty())
            line += "\t" + PrintableText(reason);
        line += "\n";
    }
    return m_out.writeWhenReady(line, m_ready);
}

bool WatchLines::serviceDown(WallTime at, std::string_view reason)
{
    return serviceLine(at, "down", "服务没有回答", reason);
}

bool WatchLines::serviceUp(WallTime at)
{
    return serviceLine(at, "up", "服务恢复回答", {});
}

bool WatchLines::roundEnded(WallTime, WallTime)
{
    return true;
}

bool WatchLines::listReplaced(std::size_t)
{
    return true;
}

bool WatchLines::serviceLine(WallTime at, std::string_view state, std::string_view text, std::string_view reason)
{
    const std::string time = LocalIsoTime(at);
    std::string line;
    if (m_json) {
        JsonObject object;
        object.add("time", time).add("service", state);
        if (!reason.empty())
            object.add("reason", PrintableText(reason));
        line = object.line();
    } else {
        line = time + "\t\t" + std::string(text);
        if (!reason.empty())
            line += "\t" + PrintableText(reason);
        line += "\n";
    }
    return m_out.writeWhenReady(line, m_ready);
}
