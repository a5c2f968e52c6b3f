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

    PreviewBrowser* WebBrowser1;
    PreviewBrowser* WebBrowser2;
    QFrame* Picture1;
    QLabel* Label1;
    QPointer<HtmlDocument> M_Dom;
};
