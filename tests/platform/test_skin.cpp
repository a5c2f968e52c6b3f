#include "SkinH.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestSkin : public QObject {
    Q_OBJECT
private slots:
    void init();

    void sheetIsApplied_data();
    void sheetIsApplied();
    void unusableFileChangesNothing_data();
    void unusableFileChangesNothing();
    void shippedSkinParsesAndSetsNoFont();

private:
    QString write(const QByteArray& bytes);

    QTemporaryDir M_Folder;
};

const QString Before = QStringLiteral("QLabel { color: red; }");

void TestSkin::init()
{
    QVERIFY(M_Folder.isValid());
    qApp->setStyleSheet(Before);
}

QString TestSkin::write(const QByteArray& bytes)
{
    const QString path = M_Folder.filePath(QStringLiteral("skinh.she"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestSkin::sheetIsApplied_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("plain") << QByteArray("QPushButton { color: #123456; }\n")
                           << QStringLiteral("QPushButton { color: #123456; }\n");
    QTest::newRow("UTF-8 text") << QByteArray("QLabel[text=\"\xe6\x8f\x90\xe7\xa4\xba\"] { color: blue; }")
                                << QStringLiteral("QLabel[text=\"提示\"] { color: blue; }");
    QTest::newRow("byte-order mark dropped") << QByteArray("\xef\xbb\xbfQWidget { color: navy; }")
                                             << QStringLiteral("QWidget { color: navy; }");
    QTest::newRow("line ends kept") << QByteArray("QWidget {\r\n color: navy;\r\n}")
                                    << QStringLiteral("QWidget {\r\n color: navy;\r\n}");
    QTest::newRow("empty file clears the sheet") << QByteArray() << QString();
}

void TestSkin::sheetIsApplied()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sheet);

    QVERIFY(SkinH_AttachEx(write(bytes), QString()));
    QCOMPARE(qApp->styleSheet(), sheet);
}

void TestSkin::unusableFileChangesNothing_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing file") << M_Folder.filePath(QStringLiteral("missing/skinh.she"));
    QTest::newRow("a folder") << M_Folder.path();
    QTest::newRow("empty path") << QString();
}

void TestSkin::unusableFileChangesNothing()
{
    QFETCH(QString, path);

    QVERIFY(!SkinH_AttachEx(path, QString()));
    QCOMPARE(qApp->styleSheet(), Before);
}

void TestSkin::shippedSkinParsesAndSetsNoFont()
{
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/skinh.she");
    QVERIFY2(QFile::exists(shipped), qPrintable(shipped));
    QVERIFY(SkinH_AttachEx(shipped, QString()));
    QFile file(shipped);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(qApp->styleSheet(), QString::fromUtf8(file.readAll()));
    // The layout's sizes assume the system font everywhere.
    static const QRegularExpression fontProperty(QStringLiteral("\\bfont(-[a-z]+)?\\s*:"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QVERIFY(!qApp->styleSheet().contains(fontProperty));
    // Qt warns about a sheet it cannot parse when it first styles a widget with it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QWidget window;
    for (QWidget* control : {static_cast<QWidget*>(new QPushButton(&window)), static_cast<QWidget*>(new QLineEdit(&window))})
        control->ensurePolished();
    window.ensurePolished();
}

QTEST_MAIN(TestSkin)
#include "test_skin.moc"
