#pragma once

#include "core/FileDescriptor.h"
#include "presence/StatusLoad.h"
#include "presence/StatusLoads.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

// A browser that shows nothing: it loads an address, follows every redirect as a browser
// does, and reports where it ended up. Only the latest navigation completes. A response
// decides its load once its status and headers are in: the address is all that is wanted;
// a small body is read only so that its connection serves the next query. The loads run on
// the event loop's thread, woken by its socket notifiers and a timer, so no load can hold
// up the next one or the end of the program.
// It has no dialogs to silence: a load that would ask (a certificate, a password) fails.
// libcurl is loaded on a thread of its own, for the first navigation or ahead by
// prefetch(), and nothing waits for it there: a navigation starts once it is loaded, within
// its own time, and fails with the reason when it cannot be loaded, or as timed out when
// the load outlasts that time.
class StatusBrowser : public QObject, private StatusLoads::Client {
    Q_OBJECT
public:
    // A navigation with no answer within timeout, the loading of libcurl included, ends as
    // timed out.
    explicit StatusBrowser(std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~StatusBrowser() override;

    // Returns at once; DocumentComplete follows when the load ends, also in an error.
    void Navigate(const QString& address);
    // Ends the navigation under way, if any, without DocumentComplete.
    void Stop();
    // Starts loading libcurl and returns at once, so that the first Navigate need not wait
    // for it. Does nothing while that runs or once it is loaded.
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
    void CurlWait_timeout();
    void CurlLoaded_activated();
    void forget(Watch& watch);
    void askForCurl();
    void startNavigation(std::chrono::milliseconds timeout);

    const std::chrono::milliseconds m_timeout;
    QTimer m_timer;
    QHash<curl_socket_t, Watch> m_watches;
    // Told when the load of libcurl asked for ends; shared with the thread that loads it,
    // which may outlive this browser.
    const std::shared_ptr<const FileDescriptor> m_curlLoaded;
    QSocketNotifier m_curlNotifier;
    bool m_curlAsked = false;
    const CurlApi* m_curl = nullptr;
    std::optional<StatusLoads> m_loads;
    // A navigation waits here, on its own time, while libcurl loads.
    bool m_waitingForCurl = false;
    QTimer m_curlWait;
    QElapsedTimer m_navigationClock;
    bool m_loading = false;
    std::string m_location;
    StatusLoad m_lastLoad;
};
