#include "StatusQuery.h"

#include "StatusBrowser.h"

StatusQuery::StatusQuery()
    : W1(new StatusBrowser(this))
{
    W1->setSilent(true);
    M_Limit.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the limit is a promise to wait that long.
    M_Limit.setTimerType(Qt::PreciseTimer);
    connect(&M_Limit, &QTimer::timeout, &M_Waiting, &QEventLoop::quit);
    connect(W1, &StatusBrowser::DocumentComplete, this, &StatusQuery::W1_DocumentComplete);
}

std::optional<QString> StatusQuery::Run(const QString& statusAddress, std::chrono::seconds timeout)
{
    W1->Navigate(statusAddress);
    M_Limit.start(timeout);
    M_Waiting.exec();
    M_Limit.stop();
    return M_Location;
}

void StatusQuery::W1_DocumentComplete(QObject*, const QVariant&)
{
    M_Location = W1->LocationURL();
    M_Waiting.quit();
}
