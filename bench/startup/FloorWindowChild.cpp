// The floor for the main window's start-up: a window holding the same controls made the
// plainest way, of the same kinds, with the same captions and in the same places, but with no
// skin, no pictures and no status bar.
#include "bench/startup/StartupProbe.h"
#include "platform/layout/LayoutScale.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

namespace {

// Builds a window of plain Qt controls, shows it under a StartupProbe and runs the event loop.
// Place sets a control's geometry and hands back the same pointer with its own type, so a call can
// go on to setChecked or the result can serve as parent for further controls. Geometry is relative
// to the parent and already converted by LayoutScale. Each control belongs to its parent, so the
// window on main's stack frees them all.
template <typename Control> Control* Place(Control* control, QRect geometry)
{
    control->setGeometry(geometry);
    return control;
}

// The caption sets the label's size, so callers give a position only.
void PlaceLabel(QWidget* container, QPoint position, const QString& caption)
{
    auto* label = new QLabel(caption, container);
    label->move(position);
    label->adjustSize();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvella"));
    const LayoutScale layout(window.font());
    // At 15 units to the pixel, 11205 by 6450 comes to 747 by 430, the size BareWindowChild.cpp
    // uses.
    window.setFixedSize(layout.size(11205, 6450));

    auto* frame1 = Place(new QGroupBox(QStringLiteral("联系图标生成"), &window), layout.rect(240, 240, 5295, 5295));
    PlaceLabel(frame1, layout.point(240, 600), QStringLiteral("请选择阿里旺旺图标风格:"));
    Place(new QRadioButton(frame1), layout.rect(2760, 480, 1575, 375))->setChecked(true);
    Place(new QRadioButton(frame1), layout.rect(4440, 480, 615, 375));
    PlaceLabel(frame1, layout.point(240, 1080), QStringLiteral("请输入您的阿里旺旺用户名:"));
    Place(new QLineEdit(frame1), layout.rect(2760, 1065, 2295, 270));
    PlaceLabel(frame1, layout.point(240, 1560), QStringLiteral("请输入图片悬浮文字提示:"));
    Place(new QLineEdit(frame1), layout.rect(2760, 1560, 2295, 270));
    PlaceLabel(frame1, layout.point(240, 2040), QStringLiteral("请选择生成的代码:"));
    Place(new QPushButton(QStringLiteral("生成代码"), frame1), layout.rect(240, 2520, 4815, 495));
    auto* frame2 = Place(new QGroupBox(QStringLiteral("代码"), frame1), layout.rect(240, 3240, 4815, 1815));
    Place(new QPlainTextEdit(frame2), layout.rect(120, 240, 4575, 1455))->setReadOnly(true);

    auto* frame3 = Place(new QGroupBox(QStringLiteral("旺旺在线状态查询(无法查询隐身用户)"), &window),
                         layout.rect(5640, 240, 5295, 2775));
    PlaceLabel(frame3, layout.point(240, 480), QStringLiteral("请输入旺旺用户名:"));
    Place(new QLineEdit(frame3), layout.rect(2280, 460, 2775, 270));
    PlaceLabel(frame3, layout.point(240, 1160), QStringLiteral("该用户当前状态:"));
    Place(new QPushButton(QStringLiteral("查询"), frame3), layout.rect(240, 1680, 4815, 735));

    Place(new QPushButton(QStringLiteral("?"), &window), layout.rect(4920, 120, 495, 375));
    // These two belong to the window and not to frame1, which keeps them out of the exclusive
    // group of the style buttons: one of each pair can be checked. They lie over frame1 (3000 -
    // 240 = 2760 across, 2280 - 240 = 2040 down inside it), so they are created after it to stack
    // above it.
    Place(new QRadioButton(QStringLiteral("HTML代码"), &window), layout.rect(3000, 2280, 1095, 255))->setChecked(true);
    Place(new QRadioButton(QStringLiteral("UBB代码"), &window), layout.rect(4320, 2280, 975, 255));

    auto* frame4 = Place(new QGroupBox(QStringLiteral("操作栏"), &window), layout.rect(5640, 3120, 5295, 2415));
    Place(new QPushButton(QStringLiteral("预览代码"), frame4), layout.rect(240, 360, 2295, 735));
    Place(new QPushButton(QStringLiteral("复制代码"), frame4), layout.rect(2760, 360, 2295, 735));
    Place(new QPushButton(QStringLiteral("Velnora官方网站"), frame4), layout.rect(240, 1320, 2295, 735));
    Place(new QPushButton(QStringLiteral("Orvane系列软件官方论坛"), frame4), layout.rect(2760, 1320, 2295, 735));

    // There may be no screen, and then the window is left unplaced. On an available area of 1920
    // by 1080 at the origin, a 747 by 430 window goes to (959 - 373, 539 - 214) = (586, 325).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    StartupProbe probe;
    // Installed before show, so that the events of the first showing pass through the probe.
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
