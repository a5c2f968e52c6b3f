// One measurement per run, printed on stdout, so every "first" really is the first in its
// process. The code box is filled directly where no sign may come before the one measured
// (Generate with HTML code is a sign of its own).
//   after-rest      milliseconds from the Preview click to the page loaded, the pointer having
//                   rested on the button for 300 ms before the click
//   no-sign         the same with nothing before the click that shows the intent to preview
//   later-preview   the same for a preview after a warm-up one
//   stall           the longest stall of the main window's event loop, in milliseconds, from
//                   the pointer entering the button until the module has long loaded; then
//                   the longest stall over as long a time before, with no sign
//   module-load     milliseconds the click waits to load the module when nothing came before
//   cycles          RSS in KiB after the first and after the 50th preview
// Like the program, it does not link the web engine: the preview module brings it.
#include "application/Application.h"
#include "application/WebEngineSetup.h"
#include "bench/ProcessMemory.h"
#include "bench/preview/LoopbackPresence.h"
#include "generation/ContactCode.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"
#include "modules/ModuleLoader.h"
#include "modules/PreviewWindowInterface.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Closes each preview window as soon as its page has loaded, noting when that was.
class PreviewCloser : public QObject {
    Q_OBJECT
public:
    QElapsedTimer clock;
    qint64 loadedAfterMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && window && window->objectName() == QLatin1String("Form2")) {
            QObject* browser = window->findChild<QObject*>(QStringLiteral("WebBrowser1"));
            m_window = window;
            connect(browser, SIGNAL(loadFinished(bool)), this, SLOT(pageLoaded()));
        }
        return QObject::eventFilter(watched, event);
    }

private slots:
    void pageLoaded()
    {
        if (loadedAfterMs < 0)
            loadedAfterMs = clock.elapsed();
        QTimer::singleShot(0, m_window.data(), &QWidget::close);
    }

private:
    QPointer<QWidget> m_window;
};

// Ticks every millisecond and keeps the longest gap between two ticks: how long the event
// loop was kept from running.
class StallProbe : public QObject {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
            m_sinceTick.start();
        });
    }

    void start()
    {
        m_longestNs = 0;
        m_sinceTick.start();
        m_timer.start();
    }

    double longestMs() const
    {
        return double(m_longestNs) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

void RunEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool EngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

qint64 TimedPreview(QPushButton* command4, PreviewCloser& closer)
{
    closer.loadedAfterMs = -1;
    closer.clock.start();
    command4->click();
    return closer.loadedAfterMs;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    Application application(argc, argv);
    QTemporaryDir folder;

    Form1 form(folder.path(), FromUtf16View(LoopbackPresenceBaseUrl));
    auto* command4 = form.findChild<QPushButton*>(QStringLiteral("Command4"));
    // Away from the button until a sign is meant.
    QCursor::setPos(0, 0);
    form.show();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        RunEventLoopFor(10);
    RunEventLoopFor(100);
    PreviewCloser closer;
    application.installEventFilter(&closer);
    const auto fillCodeBox = [&] {
        const std::u16string code = BuildContactCode(LoopbackPresenceBaseUrl, u"%E4%B8%AD%E6%96%87", 1, CodeKind::Html,
                                                     u"");
        form.findChild<CodeBox*>(QStringLiteral("Text3"))->setText(QString::fromStdU16String(code));
    };
    const auto generate = [&] {
        form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("中文"));
        form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    };
    const auto pointAtCommand4 = [&] { QCursor::setPos(command4->mapToGlobal(command4->rect().center())); };

    if (mode == "after-rest") {
        fillCodeBox();
        pointAtCommand4();
        RunEventLoopFor(300);
        if (!EngineMapped())
            return 1;
        std::printf("%lld\n", static_cast<long long>(TimedPreview(command4, closer)));
    } else if (mode == "no-sign") {
        fillCodeBox();
        if (EngineMapped())
            return 1;
        std::printf("%lld\n", static_cast<long long>(TimedPreview(command4, closer)));
    } else if (mode == "later-preview") {
        generate();
        TimedPreview(command4, closer);
        std::printf("%lld\n", static_cast<long long>(TimedPreview(command4, closer)));
    } else if (mode == "stall") {
        StallProbe probe;
        probe.start();
        RunEventLoopFor(1000);
        const double idle = probe.longestMs();
        probe.start();
        pointAtCommand4();
        RunEventLoopFor(1000);
        const double prefetch = probe.longestMs();
        if (!EngineMapped())
            return 1;
        std::printf("%.2f %.2f\n", prefetch, idle);
    } else if (mode == "module-load") {
        ModuleLoader module(QCoreApplication::applicationDirPath(), QString::fromUtf8(PreviewWindowModuleFile),
                            qobject_interface_iid<PreviewWindowInterface*>(), &WebEngineSetup::shareOpenGLContext);
        QElapsedTimer clock;
        clock.start();
        if (!module.instance<PreviewWindowInterface>())
            return 1;
        std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    } else if (mode == "cycles") {
        generate();
        TimedPreview(command4, closer);
        const long afterFirst = RssKiB();
        for (int cycle = 2; cycle <= 50; ++cycle)
            TimedPreview(command4, closer);
        std::printf("%ld %ld\n", afterFirst, RssKiB());
    } else {
        std::fprintf(stderr, "usage: %s after-rest|no-sign|later-preview|stall|module-load|cycles\n", argv[0]);
        return 2;
    }
    return 0;
}

#include "PreviewChild.moc"
