#include "preview_window/Form2.h"
#include "platform/utf16_view/Utf16View.h"
#include "preview_window/PressLabel.h"

#include "browser/HtmlDocument.h"
#include "browser/PreviewBrowser.h"
#include "generation/PreviewPage.h"
#include "platform/layout/FrameCentring.h"
#include "platform/layout/LayoutScale.h"

#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace {

// A null icon would fall back to the application's; only a blank one shows none.
QIcon NoIcon()
{
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

} // namespace

Form2::Form2(const QString& pageFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("代码预览"));
    const QSize clientTwips(4065, 1665);
    const LayoutScale layout(font(), clientTwips, screen()->availableGeometry().size());
    setFixedSize(layout.size(clientTwips.width(), clientTwips.height()));
    if (layout.font() != font())
        setFont(layout.font());
    new FrameCentring(this);

    // Created in tab order, then stacked: the bar on top, the visible browser at the bottom.
    // The engine relinks a browser into the tab chain when it makes its input widget; the
    // spare browser, hidden, never makes one and never takes the focus.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(layout.rect(0, 1320, 4095, 375));
    // Opaque, so the bar hides the browser's lower strip.
    Picture1->setAutoFillBackground(true);
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);

    // A button to assistive technology, pressed as a click presses it.
    Label1 = new PressLabel(QStringLiteral("刷新页面"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(layout.point(1620, 60));
    Label1->adjustSize();
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);

    // Beyond the right edge: present and working, never seen. Hidden as well, so the engine
    // draws nothing for it and Tab cannot lose the focus in it.
    WebBrowser2 = new PreviewBrowser(this);
    WebBrowser2->setObjectName(QStringLiteral("WebBrowser2"));
    WebBrowser2->setGeometry(layout.rect(6720, 720, 1695, 975));
    WebBrowser2->hide();

    WebBrowser1 = new PreviewBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(layout.rect(-120, -120, 4575, 1815));
    WebBrowser1->lower();
    Picture1->raise();

    connect(WebBrowser1, &PreviewBrowser::DownloadComplete, this, &Form2::WebBrowser1_DownloadComplete);
    WebBrowser1->setNewWindow2([this] { return WebBrowser1_NewWindow2(); });

    setWindowIcon(NoIcon());
    WebBrowser1->Navigate(FromUtf16View(PreviewPagePath(Utf16View(pageFolder))));
}

bool Form2::eventFilter(QObject* watched, QEvent* event)
{
    // A move or press on the label is the label's alone; the bar must not see it too.
    if (watched == Label1 && event->type() == QEvent::MouseMove) {
        Label1_MouseMove();
        return true;
    }
    if (watched == Label1 && event->type() == QEvent::MouseButtonPress) {
        Label1_MouseDown();
        return true;
    }
    if (watched == Picture1 && event->type() == QEvent::MouseMove) {
        Picture1_MouseMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Only the user closes the preview, with the close box: Escape does nothing here. F5 reloads
// as the refresh label does; keys the page leaves alone come here from the engine.
void Form2::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Refresh)) {
        WebBrowser1->Refresh();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form2::WebBrowser1_DownloadComplete()
{
    if (M_Dom)
        M_Dom->setOncontextmenu({});
    M_Dom = WebBrowser1->Document();
    M_Dom->setOncontextmenu([this] { return M_Dom_oncontextmenu(); });
}

bool Form2::M_Dom_oncontextmenu()
{
    return false;
}

PreviewBrowser* Form2::WebBrowser1_NewWindow2()
{
    return WebBrowser2->Application();
}

void Form2::Label1_MouseMove()
{
    SetLabel1ForeColor("#FF0000");
}

void Form2::Label1_MouseDown()
{
    SetLabel1ForeColor("#00FF00");
    WebBrowser1->Refresh();
}

void Form2::Picture1_MouseMove()
{
    SetLabel1ForeColor("#000000");
}

// Through the label's own style sheet: a skin's application style sheet outranks the
// palette, but never a widget's own sheet.
void Form2::SetLabel1ForeColor(const char* color)
{
    Label1->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
}
