#pragma once

#include "platform/StatusBar.h"
#include "tests/gui_support/ControlLookup.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <utility>

// Whether the main window's captions stand whole in their controls, each measured in its own font.
namespace CaptionFit {

inline int Advance(const QWidget* control, const QString& text)
{
    return control->fontMetrics().horizontalAdvance(text);
}

inline QString FitMessage(const QWidget* control, int room, int advance)
{
    return QStringLiteral("%1: %2 px for a caption of %3 px").arg(control->objectName()).arg(room).arg(advance);
}

// The caption within the part of the button the style leaves for it, a mark's gap or a bevel's.
inline void VerifyButtonFits(const QAbstractButton* button, QStyle::SubElement contents)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const int room = button->style()->subElementRect(contents, &option, button).intersected(button->rect()).width();
    const int advance = Advance(button, button->text());
    QVERIFY2(advance <= room, qPrintable(FitMessage(button, room, advance)));
}

inline void VerifyTitleFits(const QGroupBox* frame)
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
inline void VerifyLabelClear(const QLabel* label, const QWidget* beside)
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

inline void VerifyPanelFits(const QLabel* panel)
{
    const int room = panel->contentsRect().width() - panel->indent();
    const int advance = Advance(panel, panel->text());
    QVERIFY2(advance <= room, qPrintable(FitMessage(panel, room, advance)));
}

// Every button, code kind, frame title and status panel of the main window, and each prompt clear
// of the control it names.
inline void VerifyMainWindowFits(const QWidget* form1)
{
    for (const QPushButton* button : form1->findChildren<QPushButton*>())
        VerifyButtonFits(button, QStyle::SE_PushButtonContents);
    for (const char* option : {"Option3", "Option4"})
        VerifyButtonFits(Control<QRadioButton>(form1, option), QStyle::SE_RadioButtonContents);
    for (const QGroupBox* frame : form1->findChildren<QGroupBox*>())
        VerifyTitleFits(frame);
    const std::pair<const char*, const char*> besides[] = {{"Label2", "Option1"}, {"Label1", "Text1"},
                                                           {"Label3", "Text2"},   {"Label6", "Option3"},
                                                           {"Label4", "Text4"},   {"Label5", "Image1"}};
    for (const auto& [label, beside] : besides)
        VerifyLabelClear(Control<QLabel>(form1, label), Control<QWidget>(form1, beside));
    const auto* bar = Control<StatusBar>(form1, "S1");
    for (int number = 1; number <= 3; ++number)
        VerifyPanelFits(bar->panel(number));
}

// The refresh label lies within the part of the bar that is seen.
inline void VerifyPreviewWindowFits(const QWidget* form2)
{
    const auto* refresh = Control<QLabel>(form2, "Label1");
    const QRect seenBar = Control<QWidget>(form2, "Picture1")->geometry().intersected(form2->rect());
    QVERIFY(seenBar.contains(QRect(refresh->mapTo(form2, QPoint(0, 0)), refresh->size())));
}

} // namespace CaptionFit
