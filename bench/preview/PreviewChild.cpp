// One measurement per run, printed on stdout, so every "first" really is the first in its
// process:
//   first-preview   milliseconds from the Preview click to the page loaded
//   later-preview   the same for a preview after a warm-up one
//   cycles          RSS in KiB after the first and after the 50th preview
//   engine-load     milliseconds to bring in the web engine as the first preview does (the
//                   OpenGL context it shares, then the preview module), which a program
//                   linking the engine pays at start-up instead
// Like the program, it does not link the web engine: the preview module brings it.
#include "Application.h"
#include "Form1.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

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
            M_Window = window;
            connect(browser, SIGNAL(loadFinished(bool)), this, SLOT(pageLoaded()));
        }
        return QObject::eventFilter(watched, event);
    }

private slots:
    void pageLoaded()
    {
        if (loadedAfterMs < 0)
            loadedAfterMs = clock.elapsed();
        QTimer::singleShot(0, M_Window.data(), &QWidget::close);
    }

private:
    QPointer<QWidget> M_Window;
};

qint64 TimedPreview(Form1& form, PreviewCloser& closer)
{
    closer.loadedAfterMs = -1;
    closer.clock.start();
    form.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    return closer.loadedAfterMs;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    Application application(argc, argv);
    QTemporaryDir folder;

    Form1 form(folder.path());
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("中文"));
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    PreviewCloser closer;
    application.installEventFilter(&closer);

    if (mode == "engine-load") {
        QElapsedTimer clock;
        clock.start();
        WebEngineSetup::ShareOpenGLContext();
        QLibrary module(QStringLiteral(PREVIEW_MODULE));
        if (!module.load())
            return 1;
        std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    } else if (mode == "first-preview") {
        std::printf("%lld\n", static_cast<long long>(TimedPreview(form, closer)));
    } else if (mode == "later-preview") {
        TimedPreview(form, closer);
        std::printf("%lld\n", static_cast<long long>(TimedPreview(form, closer)));
    } else if (mode == "cycles") {
        TimedPreview(form, closer);
        const long afterFirst = RssKiB();
        for (int cycle = 2; cycle <= 50; ++cycle)
            TimedPreview(form, closer);
        std::printf("%ld %ld\n", afterFirst, RssKiB());
    } else {
        std::fprintf(stderr, "usage: %s first-preview|later-preview|cycles|engine-load\n", argv[0]);
        return 2;
    }
    return 0;
}

#include "PreviewChild.moc"

