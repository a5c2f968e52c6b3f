// The main window where no place holds a preview module it can take: none beside the program,
// and in the installed library folder one built against another version of the interface.
#include "application/Application.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"
#include "modules/PreviewWindowInterface.h"
#include "tests/gui_support/ControlLookup.h"
#include "tests/gui_support/MessageBoxClick.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Clicks the preview button of a real main window and checks the message box that comes instead of
// a preview. Each data row gets a new window from init, fills the code box by generating or by
// setting text, and compares the whole message with the two paths tried and the reason given for
// each. After that the preview window must be absent, the refused module must not be mapped into
// the process, and the main window must still be up. The rows share one temporary folder, which is
// handed to each window.
class TestPreviewModulePlaces : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void previewNamesEachPlaceAndWhy_data();
    void previewNamesEachPlaceAndWhy();

private:
    static QByteArray mappedFiles();

    QTemporaryDir m_folder;
    Form1* m_form = nullptr;
};

void TestPreviewModulePlaces::init()
{
    m_form = new Form1(m_folder.path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestPreviewModulePlaces::cleanup()
{
    // Qt Test calls cleanup after a failed check too, so a row that stops early leaves no window
    // for the next one.
    delete m_form;
    m_form = nullptr;
}

// Linux lists the path of each file mapped into the process here, loaded libraries among them. A
// failed read gives an empty array, which the caller must reject: it would pass every "does not
// contain" check.
QByteArray TestPreviewModulePlaces::mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

void TestPreviewModulePlaces::previewNamesEachPlaceAndWhy_data()
{
    QTest::addColumn<bool>("generated");
    // Generating HTML code starts loading the module ahead of the click.
    QTest::newRow("loaded ahead") << true;
    QTest::newRow("loaded at the click") << false;
}

void TestPreviewModulePlaces::previewNamesEachPlaceAndWhy()
{
    QFETCH(bool, generated);
    if (generated) {
        Control<QLineEdit>(m_form, "Text1")->setText(QStringLiteral("a"));
        QTest::mouseClick(Control<QPushButton>(m_form, "Command1"), Qt::LeftButton);
    } else {
        Control<CodeBox>(m_form, "Text3")->setText(QStringLiteral("<a>b</a>"));
    }
    QVERIFY(!Control<CodeBox>(m_form, "Text3")->text().isEmpty());

    const QFileInfo besideFile(QStringLiteral(MODULE_BESIDE_THE_PROGRAM));
    // canonicalFilePath is empty for a file that does not exist, so the folder is resolved and the
    // file name added afterwards.
    const QString beside = QFileInfo(besideFile.absolutePath()).canonicalFilePath() + QLatin1Char('/')
        + besideFile.fileName();
    // The resolved path serves twice: in the expected message, and in the search through the
    // mapped files, which the kernel lists without symbolic links.
    const QString installed = QFileInfo(QStringLiteral(OTHER_INTERFACE_MODULE)).canonicalFilePath();
    QVERIFY(QFileInfo::exists(installed));
    QVERIFY(!QFileInfo::exists(beside));
    QCOMPARE(ClickExpectingMessageBox(Control<QPushButton>(m_form, "Command4")),
             QStringLiteral("Orvane系列软件|无法打开预览窗口:") + beside + QStringLiteral(": 不存在\n") + installed
                 + QStringLiteral(": 接口为\"com.velnora.Corvella.PreviewWindow/0\",需要\"")
                 + QLatin1String(PreviewWindowInterface_iid) + QLatin1Char('"'));

    const auto windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(),
                         [](QWidget* window) { return window->objectName() == QLatin1String("Form2"); }));
    // Refused by what the file declares, before any of its code could run.
    const QByteArray mapped = mappedFiles();
    QVERIFY(!mapped.isEmpty());
    QVERIFY(!mapped.contains(installed.toUtf8()));
    QVERIFY(!mapped.contains("libQt6WebEngine"));
    QVERIFY(m_form->isVisible());
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestPreviewModulePlaces test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview_module_places.moc"
