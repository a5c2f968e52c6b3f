#pragma once

#include <QObject>

#include <functional>

class QWebEnginePage;

// The document shown in a PreviewBrowser. Its oncontextmenu handler, when connected,
// decides whether the browser may show its context menu.
class HtmlDocument : public QObject {
    Q_OBJECT
public:
    explicit HtmlDocument(QWebEnginePage* page, QObject* parent = nullptr);

    QWebEnginePage* page() const;

    void setOncontextmenu(std::function<bool()> handler);
    // True when the browser may show its menu: no handler, or the handler allows it.
    bool fireOncontextmenu() const;

private:
    QWebEnginePage* m_page;
    std::function<bool()> m_oncontextmenu;
};
