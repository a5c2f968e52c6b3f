#pragma once

#include <QPointer>
#include <QWebEngineView>

#include <functional>

class HtmlDocument;

// A visible embedded browser. A page's request for a new window goes to the NewWindow2
// handler, and the browser it returns loads it. The context menu is offered to the document
// first.
class PreviewBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit PreviewBrowser(QWidget* parent = nullptr);

    // A local file path or a web address. A local file is an HTML page in the locale's
    // character set, read from its file again at every Refresh, and only while its folder is
    // the user's alone (PageSchemeHandler).
    void Navigate(const QString& pathOrAddress);
    void Refresh();

    // The document now shown; replaced at every completed download.
    HtmlDocument* Document() const;

    // What a NewWindow2 handler returns to have the new window load here.
    PreviewBrowser* Application();

    // Without a handler, or when it returns none, the page's new window opens nowhere.
    void setNewWindow2(std::function<PreviewBrowser*()> handler);

signals:
    void DownloadComplete();

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Page_loadFinished();

    QPointer<HtmlDocument> m_document;
    std::function<PreviewBrowser*()> m_newWindow2;
};
