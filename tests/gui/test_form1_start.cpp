// What the main window brings into a fresh process by the time it is first shown, started as
// the program starts it, with the skin beside the program. A process of its own, so nothing
// an earlier test did is mapped already.
#include "Application.h"
#include "Form1.h"

#include <QApplication>
#include <QFile>
#include <QTest>

class TestForm1Start : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingBeyondTheWindowsNeedsIsLoaded_data();
    void nothingBeyondTheWindowsNeedsIsLoaded();
    void theBadgeReaderIsLoaded();

private:
    static QByteArray MappedFiles();

    Form1* M_Form = nullptr;
};

QByteArray TestForm1Start::MappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

void TestForm1Start::initTestCase()
{
    M_Form = new Form1;
    M_Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(M_Form));
}

void TestForm1Start::nothingBeyondTheWindowsNeedsIsLoaded_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::newRow("web engine") << QByteArray("libQt6WebEngine");
    // Readers of formats the window has no picture in: a reader asked without a format
    // loads them all.
    QTest::newRow("jpeg reader") << QByteArray("imageformats/libqjpeg.so");
    QTest::newRow("tiff reader") << QByteArray("imageformats/libqtiff.so");
    QTest::newRow("webp reader") << QByteArray("imageformats/libqwebp.so");
    QTest::newRow("icon reader") << QByteArray("imageformats/libqico.so");
}

void TestForm1Start::nothingBeyondTheWindowsNeedsIsLoaded()
{
    QFETCH(QByteArray, library);
    const QByteArray mapped = MappedFiles();
    QVERIFY(!mapped.isEmpty());
    QVERIFY2(!mapped.contains(library), library.constData());
}

void TestForm1Start::theBadgeReaderIsLoaded()
{
    QVERIFY(MappedFiles().contains("imageformats/libqgif.so"));
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestForm1Start test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_start.moc"
