#include "browser/HtmlDocument.h"

#include <utility>

HtmlDocument::HtmlDocument(QWebEnginePage* page, QObject* parent)
    : QObject(parent)
    , M_Page(page)
{
}

QWebEnginePage* HtmlDocument::page() const
{
    return M_Page;
}

void HtmlDocument::setOncontextmenu(std::function<bool()> handler)
{
    M_Oncontextmenu = std::move(handler);
}

bool HtmlDocument::fireOncontextmenu() const
{
    return !M_Oncontextmenu || M_Oncontextmenu();
}
