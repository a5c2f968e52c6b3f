#include "tests/support/ProcessRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Every option a text names: "--" and a word ("--style", also in "--style=2"), a dash and a
// single letter ("-s", but not the "-s2" of a value written on), or "--" alone.
QStringList OptionsIn(const QString& text)
{
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--[A-Za-z][\\w-]*|-[A-Za-z]|--)(?![\\w-])"));
    QSet<QString> found;
    for (auto match = option.globalMatch(text); match.hasNext();)
        found.insert(match.next().captured(1));
    QStringList sorted(found.begin(), found.end());
    sorted.sort();
    return sorted;
}

// The page's text as roff source, with its dashes as dashes and its font changes dropped.
QString ManPageText(const QByteArray& roff)
{
    QString text = QString::fromUtf8(roff);
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral("\\\\f([BIRP]|\\(..|\\[[^]]*\\])")));
    return text;
}

QByteArray Gunzipped(const QString& file)
{
    const ProcessRun gzip = RunProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), file});
    return gzip.succeeded() ? gzip.out : QByteArray();
}

} // namespace

class TestManPages : public QObject {
    Q_OBJECT

private slots:
    void optionsAgreeWithHelp_data();
    void optionsAgreeWithHelp();
    void gzippedWithoutNameOrTime_data();
    void gzippedWithoutNameOrTime();
};

void TestManPages::optionsAgreeWithHelp_data()
{
    QTest::addColumn<QString>("manPage");
    QTest::addColumn<QString>("program");

    QTest::newRow("corvella-code") << CORVELLA_CODE_MAN_PAGE << CORVELLA_CODE_PROGRAM;
    QTest::newRow("corvella") << CORVELLA_MAN_PAGE << CORVELLA_PROGRAM;
}

void TestManPages::optionsAgreeWithHelp()
{
    QFETCH(QString, manPage);
    QFETCH(QString, program);
    const QByteArray roff = Gunzipped(manPage);
    QVERIFY2(roff.startsWith(".TH "), qPrintable(manPage));

    const ProcessRun run = RunProcess(program, {QStringLiteral("--help")});
    QVERIFY(run.exitedNormally);
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);
    QVERIFY(!OptionsIn(help).isEmpty());
    QCOMPARE(OptionsIn(ManPageText(roff)), OptionsIn(help));
}

void TestManPages::gzippedWithoutNameOrTime_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("corvella.1.gz") << CORVELLA_MAN_PAGE;
    QTest::newRow("corvella-code.1.gz") << CORVELLA_CODE_MAN_PAGE;
    QTest::newRow("changelog.gz") << CORVELLA_CHANGELOG;
}

// A name or a time stamp in the header would make each build's package differ.
void TestManPages::gzippedWithoutNameOrTime()
{
    QFETCH(QString, file);
    QFile gz(file);
    QVERIFY(gz.open(QIODevice::ReadOnly));
    const QByteArray header = gz.read(10);
    QCOMPARE(header.left(3), QByteArray("\x1f\x8b\x08"));
    const char nameFlag = 0x08;
    QCOMPARE(header[3] & nameFlag, 0);
    QCOMPARE(header.mid(4, 4), QByteArray(4, '\0'));
    // The best compression, as Debian asks.
    QCOMPARE(quint8(header[8]), quint8(2));
}

QTEST_GUILESS_MAIN(TestManPages)
#include "test_man_pages.moc"
