/*
 * Holds one replaceable handler that can veto the browser's context menu by returning false.
 */
#include "browser/HtmlDocument.h"

#include <utility>

HtmlDocument::HtmlDocument(QObject* parent)
    : QObject(parent)
{
}

void HtmlDocument::setOncontextmenu(std::function<bool()> handler)
{
    m_oncontextmenu = std::move(handler);
}

bool HtmlDocument::fireOncontextmenu() const
{
    return !m_oncontextmenu || m_oncontextmenu();
}
