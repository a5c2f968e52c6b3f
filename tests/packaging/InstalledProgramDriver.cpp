// Preloaded (LD_PRELOAD) into an installed corvella by test_installed_tree, so that the
// program itself stays as shipped; never installed. Once the main window is up it previews a
// snippet as a user would, prints what it saw, one item a line, and quits:
//   desktop-file NAME   the desktop entry the program names
//   style-sheet SHA1    of the skin the program applied (empty when none)
//   page FILE           the file the preview window shows
//   badge-title TEXT    the hover text of the badge on that page
//   message-box TEXT    a message box shown instead of the preview, its line breaks as "\n"
// The exit code is 0 when the preview showed the page or a message box, 1 with the reason
// on stderr otherwise.
#include "tests/gui_support/WebTestHelpers.h"
#include "tests/packaging/PreloadedDriver.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

namespace {

constexpr int GiveUpAfterMs = 120000;

void Fail(const QString& reason)
{
    std::fprintf(stderr, "driver: %s\n", reason.toUtf8().constData());
    QCoreApplication::exit(1);
}

template <typename T> T* Find(const QWidget* window, const char* name)
{
    return window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Runs inside the preview's modal loop: reads the page, then closes the window as the user would.
void InspectPreview()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Print("message-box", QString(box->text()).replace(QLatin1Char('\n'), QLatin1String("\\n")));
        box->done(QMessageBox::Ok);
        return;
    }
    auto* browser = Find<QWebEngineView>(modal, "WebBrowser1");
    if (!modal || modal->objectName() != QLatin1String("Form2") || !browser) {
        Fail(QStringLiteral("no preview window"));
        return;
    }
    const QString hasBadge = QStringLiteral("document.querySelector('p[align=center] img') != null");
    if (!QTest::qWaitFor([&] { return RunScript(browser->page(), hasBadge).toBool(); }, WebTimeout)) {
        Fail(QStringLiteral("the preview never showed the page"));
    } else {
        Print("page", browser->url().path());
        Print("badge-title",
              RunScript(browser->page(), QStringLiteral("document.querySelector('p[align=center] img').title"))
                  .toString());
    }
    modal->close();
}

void Drive()
{
    QWidget* form = MainWindow();
    if (!form || !form->isVisible()) {
        QTimer::singleShot(50, &Drive);
        return;
    }
    auto* name = Find<QLineEdit>(form, "Text1");
    auto* hover = Find<QLineEdit>(form, "Text2");
    auto* generate = Find<QPushButton>(form, "Command1");
    auto* preview = Find<QPushButton>(form, "Command4");
    if (!name || !hover || !generate || !preview) {
        Fail(QStringLiteral("no main window with its controls"));
        return;
    }
    Print("desktop-file", QGuiApplication::desktopFileName());
    const QByteArray sheet = qApp->styleSheet().toUtf8();
    Print("style-sheet",
          sheet.isEmpty() ? QString()
                          : QString::fromLatin1(QCryptographicHash::hash(sheet, QCryptographicHash::Sha1).toHex()));
    name->setText(QStringLiteral("中文"));
    hover->setText(QStringLiteral("和我联系"));
    QTest::mouseClick(generate, Qt::LeftButton);
    QTimer::singleShot(0, &InspectPreview);
    QTest::mouseClick(preview, Qt::LeftButton);
    form->close();
}

void Start()
{
    StartDriving(GiveUpAfterMs, &Drive);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
