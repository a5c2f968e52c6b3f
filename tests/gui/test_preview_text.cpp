// The preview shows a hover text as it was typed, whatever the locale's character set. Run
// once per locale (see CMakeLists.txt), each in a process of its own started in that locale,
// as the program is started on a user's desktop.
#include "browser/PreviewBrowser.h"
#include "generation/ContactCode.h"
#include "generation/PreviewPage.h"
#include "generation/Utf8UrlEncoding.h"
#include "platform/Application.h"
#include "presence/PresenceSettings.h"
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
    QTest::newRow("Latin with diacritics") << QStringLiteral("Müller");
    QTest::newRow("Chinese and the euro sign") << QStringLiteral("价格€100");
    QTest::newRow("check mark") << QStringLiteral("✓");
    QTest::newRow("outside the BMP") << QStringLiteral("\U0001F600 笑");
    QTest::newRow("Chinese") << QStringLiteral("点击这里给我发消息");
    QTest::newRow("markup-like") << QStringLiteral("<b>粗</b> & 1<2>0 é");
}

void TestPreviewText::hoverTextReadsBackAsTyped()
{
    QFETCH(QString, hover);
    // The real snippet, with the service's host swapped for the loopback server.
    const QString snippet = QString::fromStdU16String(
        BuildContactCode(PresenceBaseUrl, UTF8_URLEncoding(u"中文"), 1, CodeKind::Html, hover.toStdU16String()));
    const QString base = QString::fromStdU16String(std::u16string(PresenceBaseUrl));
    const std::u16string code = QString(snippet).replace(base, m_server.url(QString()).toString()).toStdU16String();
    if (const auto error = WritePreviewPage(m_folder.path().toStdU16String(), code))
        QFAIL(error->reason.c_str());
    // The file holds the locale's bytes alone, with no character-set declaration of its own.
    QFile page(QString::fromStdU16String(PreviewPagePath(m_folder.path().toStdU16String())));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), QByteArray::fromStdString(*EncodeForCharset(PreviewPageText(code), LocaleCharset())));

    Form2 form(m_folder.path());
    auto* browser = form.findChild<PreviewBrowser*>(QStringLiteral("WebBrowser1"));
    QVERIFY(browser);
    QSignalSpy loaded(browser, &PreviewBrowser::DownloadComplete);
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(loaded.count() > 0, WebTimeout);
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
