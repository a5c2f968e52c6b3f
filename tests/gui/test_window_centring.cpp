#include "main_window/Form1.h"
#include "platform/Application.h"
#include "preview_window/Form2.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Under a window manager, which adds a title bar and borders of its own: both windows stand
// centred by their frames.
class TestWindowCentring : public QObject {
    Q_OBJECT
private slots:
    void centredByTheFrame_data();
    void centredByTheFrame();

private:
    QTemporaryDir m_folder;
};

void TestWindowCentring::centredByTheFrame_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("main window") << false;
    QTest::newRow("preview window") << true;
}

void TestWindowCentring::centredByTheFrame()
{
    QFETCH(bool, preview);
    std::unique_ptr<QWidget> window;
    if (preview)
        window = std::make_unique<Form2>(m_folder.path());
    else
        window = std::make_unique<Form1>(m_folder.path());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY2(window->frameGeometry() != window->geometry(), "no window manager framed the window");

    const QPoint centre = window->screen()->availableGeometry().center();
    const auto offCentre = [&] { return window->frameGeometry().center() - centre; };
    QTRY_VERIFY2(offCentre().manhattanLength() <= 1,
                 qPrintable(QStringLiteral("frame %1,%2 off centre").arg(offCentre().x()).arg(offCentre().y())));
    // The frame holds the window's own size; only the position changed.
    QCOMPARE(window->size(), preview ? QSize(271, 111) : QSize(747, 430));
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestWindowCentring test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_centring.moc"
