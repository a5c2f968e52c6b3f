#include "application/Application.h"
#include "core/Configuration.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"
#include "platform/utf16_view/Utf16View.h"
#include "tests/gui_support/ControlLookup.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {

const QString Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size()));

// Varied characters, as a pasted text has.
QString ChineseText(int characters)
{
    QString text(characters, Qt::Uninitialized);
    // The values run from U+4E00 to U+9FFF, so each character is one UTF-16 unit and never a
    // surrogate: i = 1 gives U+6CEF. 7919 shares no factor with 0x5200, so a character comes back
    // only after 20,992 others.
    for (int i = 0; i < characters; ++i)
        text[i] = QChar(char16_t(0x4E00 + (i * 7919) % 0x5200));
    return text;
}

} // namespace

// The main window with texts far longer than a name usually is.
class TestForm1LongText : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void longPasteIsKeptWhole_data();
    void longPasteIsKeptWhole();
    void codeBoxWrapsAtItsRightEdge_data();
    void codeBoxWrapsAtItsRightEdge();

private:
    template <typename T> T* control(const char* name) const
    {
        return Control<T>(m_form, name);
    }

    QTemporaryDir m_folder;
    Form1* m_form = nullptr;
};

void TestForm1LongText::init()
{
    m_form = new Form1(m_folder.path(), Base);
    m_form->show();
    m_form->activateWindow();
    // setFocus gives a widget the keyboard focus only in an active window, and the paste test
    // relies on it.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestForm1LongText::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestForm1LongText::longPasteIsKeptWhole_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("isName");
    QTest::addColumn<bool>("isHover");

    QTest::newRow("user name") << "Text1" << true << false;
    QTest::newRow("hover text") << "Text2" << false << true;
    // Text4 takes no part in the code, so this row ends after the paste check.
    QTest::newRow("query name") << "Text4" << false << false;
}

void TestForm1LongText::longPasteIsKeptWhole()
{
    QFETCH(QString, box);
    QFETCH(bool, isName);
    QFETCH(bool, isHover);
    // Past the 32,767 characters at which a line edit cuts by default.
    const QString pasted = ChineseText(40000);
    auto* target = control<QLineEdit>(box.toLatin1().constData());
    QGuiApplication::clipboard()->setText(pasted);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    // Sizes are compared first, so that a cut text fails with two short numbers; the QVERIFY below
    // would not tell how much is missing.
    QCOMPARE(target->text().size(), pasted.size());
    QVERIFY(target->text() == pasted);
    if (!isName && !isHover)
        return;

    const QString name = isName ? pasted : QStringLiteral("a");
    const QString hover = isHover ? pasted : QStringLiteral("b");
    control<QLineEdit>(isName ? "Text2" : "Text1")->setText(isName ? hover : name);
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    auto* text3 = control<CodeBox>("Text3");
    // No option is clicked here, so the expectation rests on a new window generating HTML with 1
    // as the third argument. The name goes in percent-encoded, nine characters for each Chinese
    // one, so 40,000 become 360,000; the hover text goes in as it is.
    const QString expected = FromUtf16View(
        BuildContactCode(PresenceBaseUrl, UTF8_URLEncoding(Utf16View(name)), 1, CodeKind::Html, Utf16View(hover)));
    QCOMPARE(text3->text().size(), expected.size());
    QVERIFY(text3->text() == expected);
    QVERIFY(text3->toPlainText() == expected);
}

void TestForm1LongText::codeBoxWrapsAtItsRightEdge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kindOption");
    QTest::addColumn<bool>("longName");

    // Every piece between two break opportunities of this name's code fits on a line: its
    // hyphens give them (a space in a name is escaped).
    const QString words = QStringLiteral("wang-wang-wang-wang-wang-wang-wang-wang-wang-wang");
    QTest::newRow("short words, HTML") << words << "Option3" << false;
    QTest::newRow("short words, UBB") << words << "Option4" << false;
    QTest::newRow("long name, HTML") << ChineseText(3000) << "Option3" << true;
    QTest::newRow("long name, UBB") << ChineseText(3000) << "Option4" << true;
}

// Every line fits the box, with no sideways scrolling; a short code breaks only where a
// line may break, as text in a text box does; a long one scrolls down.
void TestForm1LongText::codeBoxWrapsAtItsRightEdge()
{
    QFETCH(QString, name);
    QFETCH(QString, kindOption);
    QFETCH(bool, longName);
    control<QRadioButton>(kindOption.toLatin1().constData())->setChecked(true);
    control<QLineEdit>("Text1")->setText(name);
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    auto* text3 = control<CodeBox>("Text3");
    const QString code = text3->text();
    text3->repaint();

    // The document keeps line ends as block ends and gives them back as a bare \n, while text()
    // keeps the code's CRLF.
    QCOMPARE(text3->toPlainText(), QString(code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QCOMPARE(text3->horizontalScrollBar()->maximum(), 0);
    const qreal width = text3->viewport()->width();
    for (QTextBlock block = text3->document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A block on a single line would pass the checks below without any wrapping having
        // happened.
        QVERIFY(layout->lineCount() > 1);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, block.text());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QVERIFY2(line.naturalTextWidth() <= width, qPrintable(QString::number(i)));
            // textStart counts from the start of the block, as the finder's positions do. Position
            // 0 counts as a boundary, so a block's first line passes.
            breaks.setPosition(line.textStart());
            if (!longName)
                QVERIFY2(breaks.isAtBoundary(), qPrintable(block.text().mid(line.textStart(), 20)));
        }
    }
    if (longName)
        QVERIFY(text3->verticalScrollBar()->maximum() > 0);
}

int main(int argc, char* argv[])
{
    // Built before the test object and destroyed after it, because widgets may exist only while
    // the application does.
    Application application(argc, argv);
    TestForm1LongText test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_long_text.moc"
