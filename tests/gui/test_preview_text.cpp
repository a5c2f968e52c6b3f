// The preview shows a hover text as it was typed, whatever the locale's character set. Run
// once per locale (see CMakeLists.txt), each in a process of its own started in that locale,
// as the program is started on a user's desktop.
#include "application/Application.h"
#include "browser/PreviewBrowser.h"
#include "core/Configuration.h"
#include "generation/ContactCode.h"
#include "generation/PreviewPage.h"
#include "generation/PreviewPageErrorReason.h"
#include "generation/Utf8UrlEncoding.h"
#include "preview_window/Form2.h"
#include "tests/gui_support/EchoPageServer.h"

#include "tests/gui_support/WebTestHelpers.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <utility>

class TestPreviewText : public QObject {
    Q_OBJECT

public:
    explicit TestPreviewText(QByteArray environmentLocale)
        : m_environmentLocale(std::move(environmentLocale))
    {
    }

private slots:
    void initTestCase();
    void hoverTextReadsBackAsTyped_data();
    void hoverTextReadsBackAsTyped();

private:
    const QByteArray m_environmentLocale;
    QTemporaryDir m_folder;
    EchoPageServer m_server;
};

void TestPreviewText::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_server.isListening());
    // A locale that is not there leaves the C library in "C", which would test nothing new.
    if (qEnvironmentVariableIsSet("LC_ALL"))
        QCOMPARE(m_environmentLocale, qgetenv("LC_ALL"));
    // Qt may still move the program on to a character set of its own (from 6.8 on, a legacy
    // one becomes C.UTF-8): the page is written in the one the program runs in.
    qInfo("locale %s, page written in %s", m_environmentLocale.constData(), LocaleCharset().c_str());
}

void TestPreviewText::hoverTextReadsBackAsTyped_data()
{
    QTest::addColumn<QString>("hover");
    QTest::addColumn<int>("nameLength");
    // The hover text as the page file holds it, in each of the two locales.
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("gbk");
    QTest::newRow("Latin with diacritics")
        << QStringLiteral("Müller") << 2 << QByteArray("M\xC3\xBCller") << QByteArray("M\xA8\xB9ller");
    QTest::newRow("Chinese and the euro sign") << QStringLiteral("价格€100") << 2
                                               << QByteArray("\xE4\xBB\xB7\xE6\xA0\xBC\xE2\x82\xAC"
                                                             "100")
                                               << QByteArray("\xBC\xDB\xB8\xF1\x80"
                                                             "100");
    QTest::newRow("check mark") << QStringLiteral("✓") << 2 << QByteArray("\xE2\x9C\x93") << QByteArray("&#10003;");
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600 笑") << 2
                                     << QByteArray("\xF0\x9F\x98\x80 \xE7\xAC\x91") << QByteArray("&#128512; \xD0\xA6");
    QTest::newRow("Chinese") << QStringLiteral("点击这里给我发消息") << 2
                             << QByteArray("\xE7\x82\xB9\xE5\x87\xBB\xE8\xBF\x99\xE9\x87\x8C\xE7\xBB\x99\xE6\x88\x91"
                                           "\xE5\x8F\x91\xE6\xB6\x88\xE6\x81\xAF")
                             << QByteArray("\xB5\xE3\xBB\xF7\xD5\xE2\xC0\xEF\xB8\xF8\xCE\xD2\xB7\xA2\xCF\xFB\xCF\xA2");
    QTest::newRow("markup-like") << QStringLiteral("<b>粗</b> & 1<2>0 é") << 2
                                 << QByteArray("<b>\xE7\xB2\x97</b> &amp; 1<2>0 \xC3\xA9")
                                 << QByteArray("<b>\xB4\xD6</b> &amp; 1<2>0 \xA8\xA6");
    // A name this long makes a page beyond what the engine takes handed over as content.
    QTest::newRow("Chinese, a name of 80,000 characters")
        << QStringLiteral("和我联系") << 80000 << QByteArray("\xE5\x92\x8C\xE6\x88\x91\xE8\x81\x94\xE7\xB3\xBB")
        << QByteArray("\xBA\xCD\xCE\xD2\xC1\xAA\xCF\xB5");
    QTest::newRow("Latin, a name of 80,000 characters")
        << QStringLiteral("Müller") << 80000 << QByteArray("M\xC3\xBCller") << QByteArray("M\xA8\xB9ller");
}

void TestPreviewText::hoverTextReadsBackAsTyped()
{
    QFETCH(QString, hover);
    QFETCH(int, nameLength);
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, gbk);
    const std::string charset = LocaleCharset();
    if (charset != "UTF-8" && charset != "GBK")
        QSKIP("the bytes of the page file are known here for UTF-8 and GBK only");
    // The real snippet, with the service's host swapped for the loopback server.
    const std::u16string name = QString(nameLength, QChar(u'中')).toStdU16String();
    const QString snippet = QString::fromStdU16String(
        BuildContactCode(PresenceBaseUrl, UTF8_URLEncoding(name), 1, CodeKind::Html, hover.toStdU16String()));
    const QString base = QString::fromStdU16String(std::u16string(PresenceBaseUrl));
    const std::u16string code = QString(snippet).replace(base, m_server.url(QString()).toString()).toStdU16String();
    if (const auto written = WritePreviewPage(m_folder.path().toStdU16String(), code); !written)
        QFAIL(PreviewPageErrorReason(written.error()).c_str());
    // The file holds the locale's bytes alone, with no character-set declaration of its own.
    QFile page(QString::fromStdU16String(PreviewPagePath(m_folder.path().toStdU16String())));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray written = charset == "UTF-8" ? utf8 : gbk;
    const QByteArray bytes = page.readAll();
    QVERIFY(bytes.startsWith("<br><p align=\"center\"><a target=\"_blank\" href=\"http://127.0.0.1:"));
    QVERIFY(bytes.endsWith("\" alt=\"" + written + "\" title=\"" + written + "\" /></a></p></br>\r\n"));
    QCOMPARE(bytes.count("%E4%B8%AD"), 2 * nameLength);

    Form2 form(m_folder.path());
    auto* browser = form.findChild<PreviewBrowser*>(QStringLiteral("WebBrowser1"));
    QVERIFY(browser);
    QSignalSpy loaded(browser, &PreviewBrowser::DownloadComplete);
    form.show();
    QVERIFY(WaitUntil([&] { return loaded.count() > 0; }));
    QCOMPARE(RunScript(browser->page(), QStringLiteral("document.querySelector('img').title")).toString(), hover);
    QCOMPARE(RunScript(browser->page(), QStringLiteral("document.querySelector('img').alt")).toString(), hover);
}

int main(int argc, char* argv[])
{
    // The locale as the C library finds it, before Qt has a say.
    const char* found = setlocale(LC_ALL, "");
    const QByteArray environmentLocale = found ? QByteArray(found) : QByteArray();
    Application application(argc, argv);
    TestPreviewText test(environmentLocale);
    return QTest::qExec(&test, argc, argv);
}

#include "test_preview_text.moc"
