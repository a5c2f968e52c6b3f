#include "AskInInputOrder.h"

// The query module answers one query at a time in a process, so every name waits for the
// one before it whatever jobs allows.
void AskInInputOrder(std::span<const std::u16string> names, [[maybe_unused]] int jobs,
                     const std::function<PresenceAnswer(const std::u16string&)>& ask,
                     const std::function<bool(const std::u16string&, const PresenceAnswer&)>& report)
{
    for (const std::u16string& name : names) {
        if (!report(name, ask(name)))
            return;
    }
}
