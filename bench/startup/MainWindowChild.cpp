// The real main window, started as the program starts it.
#include "Form1.h"
#include "StartupProbe.h"
#include "WebEngineSandbox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    Form1 form(QStringLiteral(CORVELLA_PROGRAM_FOLDER));
    StartupProbe probe;
    form.installEventFilter(&probe);
    form.show();
    return application.exec();
}
