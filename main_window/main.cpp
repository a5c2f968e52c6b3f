#include "application/Application.h"
#include "main_window/Form1.h"
#include "main_window/ProgramInformation.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    // Answered before the application object is made, which would need a display.
    if (const std::optional<std::string> information = ProgramInformation(argc, argv))
        return std::fputs(information->c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    Application application(argc, argv);
    Form1 form;
    form.show();
    return application.exec();
}
