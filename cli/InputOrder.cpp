/*
 * Puts answers back in input order: with arrivals 2, 0, 1, answer 2 waits, 0 is reported at once,
 * and 1 is reported with 2 right after it.
 */
#include "cli/InputOrder.h"

#include <utility>

InputOrder::InputOrder(Report report)
    : m_report(std::move(report))
{
}

bool InputOrder::deliver(std::size_t index, PresenceAnswer answer)
{
    if (m_stopped)
        return false;
    if (index != m_next) {
        m_waiting.emplace(index, std::move(answer));
        return true;
    }
    m_stopped = !m_report(m_next++, answer);
    for (auto next = m_waiting.begin(); !m_stopped && next != m_waiting.end() && next->first == m_next;
         next = m_waiting.erase(next))
        m_stopped = !m_report(m_next++, next->second);
    return !m_stopped;
}
