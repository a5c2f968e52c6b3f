#pragma once

#include "presence/StatusLoad.h"
#include "presence/StatusLoads.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <future>
#include <optional>
#include <string>

class QSocketNotifier;

// A browser that shows nothing: it loads an address, follows every redirect as a browser
// does, and reports where it ended up. Only the latest navigation completes. A response
// decides its load once its status and headers are in: the address is all that is wanted;
// a small body is read only so that its connection serves the next query. The loads run on
// the event loop's thread, woken by its socket notifiers and a timer, so no load can hold
// up the next one or the end of the program.
// It has no dialogs to silence: a load that would ask (a certificate, a password) fails.
// libcurl is loaded at the first navigation, or ahead by prefetch(); a navigation without it
// fails, with the reason it could not be loaded.
class StatusBrowser : public QObject, private StatusLoads::Client {
    Q_OBJECT
public:
    // A navigation with no answer within timeout ends as timed out.
    explicit StatusBrowser(std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~StatusBrowser() override;

    // Returns at once; DocumentComplete follows when the load ends, also in an error.
    void Navigate(const QString& address);
    // Ends the navigation under way, if any, without DocumentComplete.
    void Stop();
    // Starts loading libcurl on a worker thread and returns at once, so that the first
    // Navigate need not wait for it. Does nothing while that runs or once it is loaded.
    void prefetch();

    // The address reached by the latest navigation, after any redirection.
    QString LocationURL() const;

    // How the latest navigation ended, from its DocumentComplete on.
    const StatusLoad& lastLoad() const;

signals:
    void DocumentComplete(QObject* pDisp, const QVariant& URL);

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    void watchSocket(curl_socket_t socket, int what) override;
    void watchTimer(long milliseconds) override;
    void loadFinished(std::size_t key, const StatusLoad& load) override;
    void Timer_timeout();
    void Refusal_timeout();
    void Prefetch_finished();
    void forget(Watch& watch);
    std::string startLoads();

    const std::chrono::milliseconds m_timeout;
    QTimer m_timer;
    QHash<curl_socket_t, Watch> m_watches;
    std::future<std::string> m_prefetch;
    std::optional<StatusLoads> m_loads;
    // A navigation libcurl could not be loaded for ends through this, after Navigate returns.
    QTimer m_refusal;
    StatusLoad m_refused;
    bool m_loading = false;
    std::string m_location;
    StatusLoad m_lastLoad;
};
