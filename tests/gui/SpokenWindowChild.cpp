// The main window asking the presence service given, for test_orca_speech to drive through
// AT-SPI while Orca listens.
#include "application/Application.h"
#include "main_window/Form1.h"

#include <QTemporaryDir>

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    if (argc != 2)
        qFatal("usage: %s BASE", argv[0]);
    const QTemporaryDir folder;
    Form1 form(folder.path(), QString::fromUtf8(argv[1]));
    form.show();
    // The test display has no window manager to make it the active window, as Orca needs.
    form.activateWindow();
    return application.exec();
}
