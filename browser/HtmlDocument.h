#pragma once

#include <QObject>

#include <functional>

// The document shown in a PreviewBrowser. Its oncontextmenu handler, when connected,
// decides whether the browser may show its context menu.
class HtmlDocument : public QObject {
    Q_OBJECT
public:
    explicit HtmlDocument(QObject* parent = nullptr);

    void setOncontextmenu(std::function<bool()> handler);
    // True when the browser may show its menu: no handler, or the handler allows it.
    bool fireOncontextmenu() const;

private:
    std::function<bool()> m_oncontextmenu;
};
