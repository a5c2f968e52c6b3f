#include "cli/AnswerLines.h"

#include "cli/JsonObject.h"
#include "core/PrintableText.h"
#include "cli/StatusAnswer.h"
#include "core/CorvellaCodeMessage.h"
#include "core/Utf16Text.h"

std::string AnswerJsonLine(std::string_view name, const PresenceAnswer& answer, std::string_view label)
{
    JsonObject object;
    object.add("name", name);
    if (!label.empty())
        object.add("label", label);
    object.add("state", StateName(answer.state)).add("text", Utf16ToUtf8(PresenceTooltip(answer.state)));
    if (!answer.reason.empty())
        object.add("reason", PrintableText(answer.reason));
    return object.line();
}

std::string AnswerReasonLine(std::string_view name, bool several, const PresenceAnswer& answer)
{
    if (answer.reason.empty())
        return {};
    const std::string whose = several ? PrintableText(name) + ": " : std::string();
    return CorvellaCodeMessage(whose + PrintableText(answer.reason) + "\n");
}
