// The main window of a program whose preview module is missing or broken. Started by
// test_form1_module from a folder of its own, so that the module is looked for there. It
// asks for a preview twice, then generates and copies, and prints what it met.
#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/StatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void Print(const char* what, const QString& text)
{
    std::printf("%s: %s\n", what, text.toUtf8().constData());
}

QPushButton* Button(const Form1& form, const char* name)
{
    auto* button = form.findChild<QPushButton*>(QLatin1String(name));
    if (!button)
        qFatal("no button %s", name);
    return button;
}

} // namespace

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    // No query is made, so the presence service is never asked.
    Form1 form(QCoreApplication::applicationDirPath(), QStringLiteral("http://127.0.0.1:9"));
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("main window not exposed");
    auto* text1 = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
    text1->setText(QStringLiteral("a"));
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);

    for (int attempt = 0; attempt < 2; ++attempt) {
        QString seen = QStringLiteral("none");
        QTimer::singleShot(0, &form, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen = box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (modal) {
                seen = QStringLiteral("window ") + modal->objectName();
                modal->close();
            }
        });
        QTest::mouseClick(Button(form, "Command4"), Qt::LeftButton);
        Print("preview", seen);
    }

    text1->setText(QStringLiteral("b"));
    QTest::mouseClick(Button(form, "Command1"), Qt::LeftButton);
    QTest::mouseClick(Button(form, "Command5"), Qt::LeftButton);
    Print("status", form.findChild<StatusBar*>(QStringLiteral("S1"))->messageText());
    Print("clipboard", QGuiApplication::clipboard()->text());
    Print("visible", form.isVisible() ? QStringLiteral("yes") : QStringLiteral("no"));
    return 0;
}
