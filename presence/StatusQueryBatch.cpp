#include "presence/StatusQueryBatch.h"

#include "platform/Utf16View.h"
#include "presence/StatusQuery.h"

#include <QCoreApplication>

#include <algorithm>

StatusQueryBatch::StatusQueryBatch(std::span<const std::u16string> statusAddresses, int jobs,
                                   std::chrono::seconds timeout, const StatusQueryReport& report)
    : m_addresses(statusAddresses)
    , m_timeout(timeout)
    , m_report(report)
{
    const std::size_t count = std::min(statusAddresses.size(), std::size_t(std::max(jobs, 1)));
    for (std::size_t i = 0; i < count; ++i) {
        auto* query = new StatusQuery(this);
        connect(query, &StatusQuery::finished, this, &StatusQueryBatch::Query_finished);
        connect(query, &StatusQuery::freed, this, &StatusQueryBatch::Query_freed);
        connect(query, &StatusQuery::held, this, &StatusQueryBatch::Query_held);
        m_queries.append(query);
    }
}

StatusQueryBatch::~StatusQueryBatch()
{
    for (StatusQuery* query : std::as_const(m_queries)) {
        if (!query->ready())
            query->setParent(QCoreApplication::instance());
    }
}

void StatusQueryBatch::run()
{
    for (StatusQuery* query : std::as_const(m_queries))
        startNext(query);
    if (m_reported < m_addresses.size() && !m_stopped)
        m_waiting.exec();
}

void StatusQueryBatch::startNext(StatusQuery* query)
{
    if (m_stopped || m_next == m_addresses.size())
        return;
    const std::u16string& address = m_addresses[m_next];
    query->start(m_next++, FromUtf16View(address), m_timeout);
}

void StatusQueryBatch::report(std::size_t index, const StatusQueryResult& result)
{
    if (m_stopped)
        return;
    ++m_reported;
    m_stopped = !m_report(index, result);
    if (m_stopped || m_reported == m_addresses.size())
        m_waiting.quit();
}

void StatusQueryBatch::Query_finished(StatusQuery*, std::size_t index, const StatusQueryResult& result)
{
    report(index, result);
}

void StatusQueryBatch::Query_freed(StatusQuery* query)
{
    startNext(query);
}

void StatusQueryBatch::Query_held(StatusQuery*)
{
    StatusQueryResult notAsked;
    notAsked.failure = StatusQueryResult::Failure::NotAsked;
    while (m_next < m_addresses.size() && !m_stopped)
        report(m_next++, notAsked);
}
