#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/SkinH.h"
#include "platform/StatusBar.h"
#include "preview_window/Form2.h"
#include "tests/gui_support/ControlLookup.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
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

namespace {

int Advance(const QWidget* control, const QString& text)
{
    return control->fontMetrics().horizontalAdvance(text);
}

QString FitMessage(const QWidget* control, int room, int advance)
{
    return QStringLiteral("%1: %2 px for a caption of %3 px").arg(control->objectName()).arg(room).arg(advance);
}

// The caption within the part of the button the style leaves for it, a mark's gap or a bevel's.
void VerifyButtonFits(const QAbstractButton* button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int room = button->style()->subElementRect(contents, &option, button).intersected(button->rect()).width();
    const int advance = Advance(button, button->text());
    QVERIFY2(advance <= room, qPrintable(FitMessage(button, room, advance)));
}

void VerifyTitleFits(const QGroupBox* frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    const int advance = Advance(frame, frame->title());
    QVERIFY2(label.width() >= advance && frame->rect().contains(label),
             qPrintable(FitMessage(frame, frame->width() - label.left(), advance)));
}

// A label ends before the control beside it begins, both in the window's coordinates.
void VerifyLabelClear(const QLabel* label, const QWidget* beside)
{
    const QWidget* window = label->window();
    const int end = label->mapTo(window, QPoint(label->width(), 0)).x();
    const int next = beside->mapTo(window, QPoint(0, 0)).x();
    QVERIFY2(end <= next,
             qPrintable(QStringLiteral("%1 runs to %2, %3 begins at %4")
                            .arg(label->objectName())
                            .arg(end)
                            .arg(beside->objectName())
                            .arg(next)));
}

void VerifyPanelFits(const QLabel* panel)
{
    const int room = panel->contentsRect().width() - panel->indent();
    const int advance = Advance(panel, panel->text());
    QVERIFY2(advance <= room, qPrintable(FitMessage(panel, room, advance)));
}

} // namespace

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

    for (const QPushButton* button : form1.findChildren<QPushButton*>())
        VerifyButtonFits(button, QStyle::SE_PushButtonContents);
    for (const char* option : {"Option3", "Option4"})
        VerifyButtonFits(Control<QRadioButton>(&form1, option), QStyle::SE_RadioButtonContents);
    for (const QGroupBox* frame : form1.findChildren<QGroupBox*>())
        VerifyTitleFits(frame);
    const std::pair<const char*, const char*> besides[] = {{"Label2", "Option1"}, {"Label1", "Text1"},
                                                           {"Label3", "Text2"},   {"Label6", "Option3"},
                                                           {"Label4", "Text4"},   {"Label5", "Image1"}};
    for (const auto& [label, beside] : besides)
        VerifyLabelClear(Control<QLabel>(&form1, label), Control<QWidget>(&form1, beside));
    const auto* bar = Control<StatusBar>(&form1, "S1");
    for (int number = 1; number <= 3; ++number)
        VerifyPanelFits(bar->panel(number));

    // The refresh label lies within the part of the bar that is seen.
    const auto* refresh = Control<QLabel>(&form2, "Label1");
    const QRect seenBar = Control<QWidget>(&form2, "Picture1")->geometry().intersected(form2.rect());
    QVERIFY(seenBar.contains(QRect(refresh->mapTo(&form2, QPoint(0, 0)), refresh->size())));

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
    QCOMPARE(bar->panel(1)->width(), qRound(96.0 * form1.width() / 747));
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestLayoutFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_layout_font.moc"
