// The real main window, started as the program starts it.
#include "bench/startup/StartupProbe.h"
#include "main_window/Form1.h"
#include "application/Application.h"

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    Form1 form(QStringLiteral(CORVELLA_PROGRAM_FOLDER));
    StartupProbe probe;
    form.installEventFilter(&probe);
    form.show();
    return application.exec();
}
