#pragma once

#include <QPointer>
#include <QWebEngineView>

class HtmlDocument;

// A visible embedded browser. A page's request for a new window raises NewWindow2; the
// browser handed back there loads it. The context menu is offered to the document first.
class PreviewBrowser : public QWebEngineView {
    Q_OBJECT
public:
    explicit PreviewBrowser(QWidget* parent = nullptr);

    // A local file path or a web address. A local file is an HTML page in the locale's
    // character set, read from disk again at every Refresh.
    void Navigate(const QString& pathOrAddress);
    void Refresh();

    // The document now shown; replaced at every completed download.
    HtmlDocument* Document() const;

    // What a NewWindow2 handler hands back to have the new window load here.
    PreviewBrowser* Application();

signals:
    void DownloadComplete();
    void NewWindow2(PreviewBrowser*& ppDisp, bool& Cancel);

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showLocalPage(const QUrl& address);
    void Page_loadFinished();

    QPointer<HtmlDocument> m_document;
};
