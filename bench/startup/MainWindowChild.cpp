// The real main window, started as the program starts it.
#include "application/Application.h"
#include "bench/startup/StartupProbe.h"
#include "main_window/Form1.h"

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    Form1 form(QStringLiteral(CORVELLA_PROGRAM_FOLDER));
    StartupProbe probe;
    form.installEventFilter(&probe);
    form.show();
    return application.exec();
}
