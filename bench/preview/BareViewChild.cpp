// The yardstick: a bare web view of the preview browser's size loading the same page file.
//   first | later   milliseconds from making the view to the page loaded (later: after a
//                   warm-up load). Made, shown and loaded, as each preview window does with
//                   its browser.
#include "application/Application.h"
#include "bench/preview/LoopbackPresence.h"
#include "generation/ContactCode.h"
#include "generation/PreviewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdio>
#include <string>

namespace {

qint64 TimedLoad(const QString& file)
{
    QElapsedTimer clock;
    clock.start();
    QWebEngineView view;
    view.resize(305, 121);
    view.show();
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    view.load(QUrl::fromLocalFile(file));
    loop.exec();
    return clock.elapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "first" && mode != "later") {
        std::fprintf(stderr, "usage: %s first|later\n", argv[0]);
        return 2;
    }
    Application application(argc, argv);
    QTemporaryDir folder;
    const std::u16string code = BuildContactCode(LoopbackPresenceBaseUrl, u"%E4%B8%AD%E6%96%87", 1, CodeKind::Html,
                                                 u"");
    if (!WritePreviewPage(folder.path().toStdU16String(), code))
        return 1;
    const QString page = QString::fromStdU16String(PreviewPagePath(folder.path().toStdU16String()));
    if (mode == "later")
        TimedLoad(page);
    std::printf("%lld\n", static_cast<long long>(TimedLoad(page)));
    return 0;
}
