#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class StatusBrowser;

// One status query as the main window makes it: the same silent status browser, reporting
// the address it ended at. Needs a QCoreApplication.
class StatusQuery : public QObject {
    Q_OBJECT
public:
    StatusQuery();

    // The browser's LocationURL at DocumentComplete; nothing when none came within the timeout.
    std::optional<QString> Run(const QString& statusAddress, std::chrono::seconds timeout);

private:
    void W1_DocumentComplete(QObject* pDisp, const QVariant& URL);

    StatusBrowser* W1;
    QTimer M_Limit;
    QEventLoop M_Waiting;
    std::optional<QString> M_Location;
};
