// Renders the main window as a user first sees it and saves it as a PNG.
#include "application/Application.h"
#include "main_window/Form1.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    Application application(argc, argv);
    Form1 form;
    form.show();
    int status = 1;
    // Let the animations reach a frame worth showing before the grab.
    QTimer::singleShot(1500, &form, [&] {
        status = form.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        application.quit();
    });
    application.exec();
    return status;
}
