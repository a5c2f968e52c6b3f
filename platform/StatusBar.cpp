#include "platform/StatusBar.h"

#include "platform/Announcement.h"

#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QTime>
#include <QTimer>

namespace {

constexpr int FixedPanelTwips = 1440;
constexpr int MinimumPanelTwips = 1440;
// The gap between neighbouring panels and above them: two of them leave panel 2 its 8265
// twips in the 11205-twip window.
const int PanelGap = 2;
// Aim a little past the turn so the clock is read once the shown time has changed.
const int PastTheTurnMs = 20;

QLabel* MakePanel(QWidget* bar, const QString& text, const QString& toolTip)
{
    auto* panel = new QLabel(text, bar);
    panel->setToolTip(toolTip);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(3);
    panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return panel;
}

} // namespace

StatusBar::StatusBar(const LayoutScale& scale, QWidget* parent)
    : QStatusBar(parent)
    , m_fixedPanelWidth(scale.pixels(FixedPanelTwips))
    , m_minimumPanelWidth(scale.pixels(MinimumPanelTwips))
    , m_clock(new QTimer(this))
{
    setSizeGripEnabled(false);
    const QString note = QStringLiteral("提示：");
    const QString welcome = QStringLiteral("欢迎使用Velnora旗下Orvane系列软件..");
    m_panels[0] = MakePanel(this, note, note);
    m_panels[1] = MakePanel(this, welcome, welcome);
    // A message may quote what a service sent: never read as markup.
    m_panels[1]->setTextFormat(Qt::PlainText);
    // A screen reader's "read the status bar" reads the bar's own name.
    setAccessibleName(welcome);
    m_panels[2] = MakePanel(this, QString(), QString());

    m_clock->setObjectName(QStringLiteral("Clock"));
    m_clock->setSingleShot(true);
    // A coarse timer may fire seconds late over a minute's wait.
    m_clock->setTimerType(Qt::PreciseTimer);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::showTimeAndScheduleNext);
    showTimeAndScheduleNext();
}

QLabel* StatusBar::panel(int number) const
{
    Q_ASSERT(number >= 1 && number <= 3);
    return m_panels[number - 1];
}

void StatusBar::setMessageText(const QString& text)
{
    setMessageText(text, text);
}

void StatusBar::setMessageText(const QString& text, const QString& spoken)
{
    m_panels[1]->setText(text);
    setAccessibleName(text);
    Announce(this, spoken);
}

QString StatusBar::messageText() const
{
    return m_panels[1]->text();
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    // The panels are placed by hand: QStatusBar's own layout adds margins and spacing of its own.
    const int height = event->size().height() - PanelGap;
    const int middleWidth = qMax(m_minimumPanelWidth, event->size().width() - 2 * m_fixedPanelWidth - 2 * PanelGap);
    m_panels[0]->setGeometry(0, PanelGap, m_fixedPanelWidth, height);
    m_panels[1]->setGeometry(m_fixedPanelWidth + PanelGap, PanelGap, middleWidth, height);
    m_panels[2]->setGeometry(m_fixedPanelWidth + middleWidth + 2 * PanelGap, PanelGap, m_fixedPanelWidth, height);
}

void StatusBar::showTimeAndScheduleNext()
{
    const QTime now = QTime::currentTime();
    const QLocale locale = QLocale::system();
    m_panels[2]->setText(locale.toString(now, QLocale::ShortFormat));
    // Some short formats, the C locale's among them, show the seconds too.
    const int periodMs = locale.timeFormat(QLocale::ShortFormat).contains(u's') ? 1000 : 60 * 1000;
    m_clock->start(periodMs - now.msecsSinceStartOfDay() % periodMs + PastTheTurnMs);
}
