// The main window in a fresh process, its first query started at the service given: the
// name typed in the query box and a moment's pause, as a user moves to Query ("typed"), or
// the name put in without its change signal, so that only the Click itself loads what the
// query needs ("click-only"). Prints the monotonic clock in nanoseconds just before the
// Click, then runs until killed.
#include "application/Application.h"
#include "main_window/Form1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// A user's move from the box to the button takes longer.
constexpr int PauseBeforeClickMs = 300;

} // namespace

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    if (argc != 3)
        qFatal("usage: %s BASE typed|click-only", argv[0]);
    Form1 form(QStringLiteral(CORVELLA_PROGRAM_FOLDER), QString::fromUtf8(argv[1]));
    form.show();
    auto* text4 = form.findChild<QLineEdit*>(QStringLiteral("Text4"));
    auto* command2 = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    if (!text4 || !command2)
        qFatal("no query controls");
    if (std::strcmp(argv[2], "typed") == 0) {
        text4->setText(QStringLiteral("user"));
    } else {
        const QSignalBlocker quiet(text4);
        text4->setText(QStringLiteral("user"));
    }
    QTimer::singleShot(PauseBeforeClickMs, command2, [command2] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        command2->click();
    });
    return application.exec();
}
