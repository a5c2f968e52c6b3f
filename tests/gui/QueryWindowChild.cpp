// The main window of a program that queries a name at the service given, then closes its
// window once told so on its standard input: started by test_form1_query, which times how
// long the process takes to end after that, whatever the service is still doing.
#include "main_window/Form1.h"
#include "application/Application.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>

#include <unistd.h>

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    if (argc != 3)
        qFatal("usage: %s BASE NAME", argv[0]);
    Form1 form(QCoreApplication::applicationDirPath(), QString::fromUtf8(argv[1]));
    form.show();
    auto* text4 = form.findChild<QLineEdit*>(QStringLiteral("Text4"));
    auto* command2 = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    if (!text4 || !command2)
        qFatal("no query controls");
    text4->setText(QString::fromUtf8(argv[2]));
    command2->click();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &form, &QWidget::close);
    return application.exec();
}
