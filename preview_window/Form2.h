#pragma once

#include <QDialog>
#include <QPointer>

class HtmlDocument;
class PreviewBrowser;
class QLabel;
class QFrame;

// The code preview: shows the page file in pageFolder, where the main window wrote it,
// reloads it from the refresh label, keeps the context menu away and catches the windows
// the page opens out of sight.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(const QString& pageFolder, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void WebBrowser1_DownloadComplete();
    bool M_Dom_oncontextmenu();
    PreviewBrowser* WebBrowser1_NewWindow2();
    void Label1_MouseMove();
    void Label1_MouseDown();
    void Picture1_MouseMove();
    void SetLabel1ForeColor(const char* color);

    PreviewBrowser* WebBrowser1; // shows the page file above the bar
    PreviewBrowser* WebBrowser2; // takes the windows the page opens; never shown
    QFrame* Picture1;            // the bar along the bottom edge
    QLabel* Label1;              // the refresh label on the bar
    QPointer<HtmlDocument> M_Dom;
};
