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
    void Run();

private:
    void Query_Finished(StatusQuery* query, std::size_t index, const StatusQueryResult& result);
    void Query_Freed(StatusQuery* query);
    void Query_Held(StatusQuery* query);
    void StartNext(StatusQuery* query);
    void Report(std::size_t index, const StatusQueryResult& result);

    std::span<const std::u16string> M_Addresses;
    std::chrono::seconds M_Timeout;
    const StatusQueryReport& M_Report;
    QList<StatusQuery*> M_Queries;
    QEventLoop M_Waiting;
    std::size_t M_Next = 0;
    std::size_t M_Reported = 0;
    bool M_Stopped = false;
};
