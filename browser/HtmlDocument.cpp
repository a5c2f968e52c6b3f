#include "browser/HtmlDocument.h"

#include <utility>

HtmlDocument::HtmlDocument(QWebEnginePage* page, QObject* parent)
    : QObject(parent)
    , m_page(page)
{
}

QWebEnginePage* HtmlDocument::page() const
{
    return m_page;
}

void HtmlDocument::setOncontextmenu(std::function<bool()> handler)
{
    m_oncontextmenu = std::move(handler);
}

bool HtmlDocument::fireOncontextmenu() const
{
    return !m_oncontextmenu || m_oncontextmenu();
}
