#include "cli/InputOrder.h"

#include <utility>

InputOrder::InputOrder(Report report)
    : M_Report(std::move(report))
{
}

bool InputOrder::Deliver(std::size_t index, PresenceAnswer answer)
{
    if (M_Stopped)
        return false;
    if (index != M_Next) {
        M_Waiting.emplace(index, std::move(answer));
        return true;
    }
    M_Stopped = !M_Report(M_Next++, answer);
    for (auto next = M_Waiting.begin(); !M_Stopped && next != M_Waiting.end() && next->first == M_Next;
         next = M_Waiting.erase(next))
        M_Stopped = !M_Report(M_Next++, next->second);
    return !M_Stopped;
}
