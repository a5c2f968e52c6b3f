#pragma once

#include "presence/StatusQueryEntry.h"

#include <QEventLoop>
#include <QList>
#include <QObject>

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

class StatusQuery;

// Every status address asked in one event loop, at most jobs at a time, each within its
// own timeout, and each result reported as it comes. A StatusQuery is used again for the
// next address as soon as it is free. Once one is held (its network still busy with a
// stopped load), no more addresses are asked: Qt cannot free that network thread, which
// goes on reading and growing for as long as the server sends, and each further query to
// such a server would add one more. The addresses left are reported as not asked.
class StatusQueryBatch : public QObject {
    Q_OBJECT
public:
    StatusQueryBatch(std::span<const std::u16string> statusAddresses, int jobs, std::chrono::seconds timeout,
                     const StatusQueryReport& report);
    // Queries that are not free are left to the application, which outlives them: deleting
    // one waits for its network thread.
    ~StatusQueryBatch() override;

    // Returns once every address is reported, or report returned false.
    void run();

private:
    void Query_finished(StatusQuery* query, std::size_t index, const StatusQueryResult& result);
    void Query_freed(StatusQuery* query);
    void Query_held(StatusQuery* query);
    void startNext(StatusQuery* query);
    void report(std::size_t index, const StatusQueryResult& result);

    std::span<const std::u16string> m_addresses;
    std::chrono::seconds m_timeout;
    const StatusQueryReport& m_report;
    QList<StatusQuery*> m_queries;
    QEventLoop m_waiting;
    std::size_t m_next = 0;
    std::size_t m_reported = 0;
    bool m_stopped = false;
};
