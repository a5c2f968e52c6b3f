// Preloaded (LD_PRELOAD) into an installed corvella by tests/packaging/InstalledOnWayland.sh,
// so that the program itself stays as shipped; never installed. Once the main window is
// shown it prints what it saw, one item a line, clicks the home-page button as a user would
// and quits:
//   platform NAME    the Qt platform plugin the program runs on
//   shown WxH        the main window's size once it is on the screen
//   status TEXT      the status bar's message after the click
// The exit code is 0 when the window was shown and the button clicked, 1 with the reason on
// stderr otherwise.
#include "tests/packaging/PreloadedDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

constexpr int GiveUpAfterMs = 60000;
// Long enough for the address to be handed to the opener before the program ends.
constexpr int QuitAfterClickMs = 2000;

void Drive()
{
    QWidget* form = MainWindow();
    if (!form || !form->windowHandle() || !form->windowHandle()->isExposed()) {
        QTimer::singleShot(50, &Drive);
        return;
    }
    auto* home = form->findChild<QPushButton*>(QStringLiteral("Command6"));
    const QWidget* bar = form->findChild<QWidget*>(QStringLiteral("S1"));
    if (!home || !bar) {
        std::fprintf(stderr, "driver: no main window with its controls\n");
        QCoreApplication::exit(1);
        return;
    }
    Print("platform", QGuiApplication::platformName());
    Print("shown", QStringLiteral("%1x%2").arg(form->width()).arg(form->height()));
    home->click();
    QTimer::singleShot(QuitAfterClickMs, [form, bar] {
        const QList<QLabel*> panels = bar->findChildren<QLabel*>();
        for (const QLabel* panel : panels)
            Print("status", panel->text());
        form->close();
    });
}

void Start()
{
    StartDriving(GiveUpAfterMs, &Drive);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
