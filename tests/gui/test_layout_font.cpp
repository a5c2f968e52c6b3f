#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/SkinH.h"
#include "platform/StatusBar.h"
#include "preview_window/Form2.h"
#include "tests/gui_support/CaptionFit.h"
#include "tests/gui_support/ControlLookup.h"

#include <QApplication>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

// The windows laid out for UI fonts of 9 to 12 points, with the shipped skin and without it:
// every caption fits its control and the layout grows with the font.
class TestLayoutFont : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void captionsFitAndTheLayoutGrows_data();
    void captionsFitAndTheLayoutGrows();

private:
    QTemporaryDir m_folder;
    QFont m_startFont;
};

void TestLayoutFont::init()
{
    m_startFont = QApplication::font();
}

void TestLayoutFont::cleanup()
{
    QApplication::setFont(m_startFont);
    qApp->setStyleSheet(QString());
}

void TestLayoutFont::captionsFitAndTheLayoutGrows_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("skinned");
    // The default UI font draws Latin letters in DejaVu Sans and the ideographs in a fallback;
    // Noto Sans CJK draws both.
    for (const char* family : {"Sans Serif", "Noto Sans CJK SC"})
        for (const int points : {9, 10, 11, 12})
            for (const bool skinned : {true, false})
                QTest::addRow("%s %d pt, %s", family, points, skinned ? "skin" : "no skin")
                    << QString::fromLatin1(family) << points << skinned;
}

void TestLayoutFont::captionsFitAndTheLayoutGrows()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, skinned);
    QApplication::setFont(QFont(family, points));
    if (family != QLatin1String("Sans Serif") && QFontInfo(QApplication::font()).family() != family)
        QSKIP("the font is not installed");
    if (skinned)
        QVERIFY(SkinH_AttachEx(QStringLiteral(SHIPPED_SKIN)));
    else
        qApp->setStyleSheet(QString());

    Form1 form1(m_folder.path());
    Form2 form2(m_folder.path());
    form1.show();
    form2.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form1));
    QVERIFY(QTest::qWaitForWindowExposed(&form2));

    CaptionFit::VerifyMainWindowFits(&form1);
    CaptionFit::VerifyPreviewWindowFits(&form2);

    // In proportion to the font, from the layout's own size at 9 points; hinting may round an
    // ideograph's width by a pixel.
    const qreal grown = points / 9.0;
    const QSize sizes[] = {form1.size(), form2.size()};
    const QSize laidOut[] = {QSize(747, 430), QSize(271, 111)};
    for (int window = 0; window < 2; ++window) {
        if (points == 9) {
            QCOMPARE(sizes[window], laidOut[window]);
            continue;
        }
        QVERIFY2(qAbs(sizes[window].width() / qreal(laidOut[window].width()) - grown) < 1.0 / 12
                     && qAbs(sizes[window].height() / qreal(laidOut[window].height()) - grown) < 1.0 / 12,
                 qPrintable(QStringLiteral("%1 x %2").arg(sizes[window].width()).arg(sizes[window].height())));
    }
    // The status bar's fixed panels grow with the window.
    const auto* bar = Control<StatusBar>(&form1, "S1");
    QCOMPARE(bar->panel(1)->width(), qRound(96.0 * form1.width() / 747));
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestLayoutFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_layout_font.moc"
