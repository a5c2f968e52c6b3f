#include "presence/StatusQueryBatch.h"

#include "platform/Utf16View.h"
#include "presence/StatusQuery.h"

#include <QCoreApplication>

#include <algorithm>

StatusQueryBatch::StatusQueryBatch(std::span<const std::u16string> statusAddresses, int jobs,
                                   std::chrono::seconds timeout, const StatusQueryReport& report)
    : M_Addresses(statusAddresses)
    , M_Timeout(timeout)
    , M_Report(report)
{
    const std::size_t count = std::min(statusAddresses.size(), std::size_t(std::max(jobs, 1)));
    for (std::size_t i = 0; i < count; ++i) {
        auto* query = new StatusQuery(this);
        connect(query, &StatusQuery::Finished, this, &StatusQueryBatch::Query_Finished);
        connect(query, &StatusQuery::Freed, this, &StatusQueryBatch::Query_Freed);
        connect(query, &StatusQuery::Held, this, &StatusQueryBatch::Query_Held);
        M_Queries.append(query);
    }
}

StatusQueryBatch::~StatusQueryBatch()
{
    for (StatusQuery* query : std::as_const(M_Queries)) {
        if (!query->Ready())
            query->setParent(QCoreApplication::instance());
    }
}

void StatusQueryBatch::Run()
{
    for (StatusQuery* query : std::as_const(M_Queries))
        StartNext(query);
    if (M_Reported < M_Addresses.size() && !M_Stopped)
        M_Waiting.exec();
}

void StatusQueryBatch::StartNext(StatusQuery* query)
{
    if (M_Stopped || M_Next == M_Addresses.size())
        return;
    const std::u16string& address = M_Addresses[M_Next];
    query->Start(M_Next++, FromUtf16View(address), M_Timeout);
}

void StatusQueryBatch::Report(std::size_t index, const StatusQueryResult& result)
{
    if (M_Stopped)
        return;
    ++M_Reported;
    M_Stopped = !M_Report(index, result);
    if (M_Stopped || M_Reported == M_Addresses.size())
        M_Waiting.quit();
}

void StatusQueryBatch::Query_Finished(StatusQuery*, std::size_t index, const StatusQueryResult& result)
{
    Report(index, result);
}

void StatusQueryBatch::Query_Freed(StatusQuery* query)
{
    StartNext(query);
}

void StatusQueryBatch::Query_Held(StatusQuery*)
{
    StatusQueryResult notAsked;
    notAsked.failure = StatusQueryResult::Failure::NotAsked;
    while (M_Next < M_Addresses.size() && !M_Stopped)
        Report(M_Next++, notAsked);
}
