#pragma once

#include "presence/StatusQueryResult.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>

class StatusBrowser;

// Status queries one after another as the main window makes them: the same silent status
// browser, reporting the address it ended at and how, each within its time limit. The
// browser is used again only once its network is free: a load stopped at its deadline can
// keep Qt's network thread reading for as long as the server sends (headers without end),
// and every later load of that browser would wait behind it. Needs a QCoreApplication.
class StatusQuery : public QObject {
    Q_OBJECT
public:
    explicit StatusQuery(QObject* parent);

    // Only when ready().
    void start(std::size_t index, const QString& statusAddress, std::chrono::seconds timeout);
    bool ready() const;

signals:
    void finished(StatusQuery* query, std::size_t index, const StatusQueryResult& result);
    // Free for the next start(), after finished() or once the network of a stopped load is free.
    void freed(StatusQuery* query);
    // The network of the load stopped at the deadline was not free within another timeout;
    // the query is never ready() again.
    void held(StatusQuery* query);

private:
    enum class Phase { Ready, Loading, Freeing, Held };

    void W1_DocumentComplete(QObject* pDisp, const QVariant& URL);
    void Limit_timeout();

    StatusBrowser* W1;
    QTimer m_limit;
    Phase m_phase = Phase::Ready;
    std::size_t m_index = 0;
};
