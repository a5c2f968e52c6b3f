#pragma once

#include "StatusQueryResult.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

class StatusBrowser;

// One status query as the main window makes it: the same silent status browser, reporting
// the address it ended at and how. Needs a QCoreApplication.
class StatusQuery : public QObject {
    Q_OBJECT
public:
    StatusQuery();

    // Waits for DocumentComplete at most timeout; a load still under way then is stopped.
    StatusQueryResult Run(const QString& statusAddress, std::chrono::seconds timeout);

private:
    void W1_DocumentComplete(QObject* pDisp, const QVariant& URL);

    StatusBrowser* W1;
    QTimer M_Limit;
    QEventLoop M_Waiting;
    bool M_Completed = false;
};
