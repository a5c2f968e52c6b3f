#include "browser/PreviewBrowser.h"

#include "browser/HtmlDocument.h"
#include "browser/PageSchemeHandler.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace {

// The engine takes a scheme only before its first object: registered as this code loads,
// with the preview module or before a test's main().
[[maybe_unused]] const bool PageSchemeRegistered = (PageSchemeHandler::registerScheme(), true);

// A badge link whose hover text is empty has nothing a screen reader could call it by: it is
// named after the user it contacts, from its address's uid. Run apart from the page's own
// scripts, and what shows stays as it is.
QWebEngineScript LinkNames()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("corvella-link-names"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setSourceCode(QStringLiteral(R"(
for (const link of document.querySelectorAll("a[href]")) {
    const named = link.hasAttribute("aria-label") || link.textContent.trim()
        || [...link.querySelectorAll("img")].some(image => image.alt || image.title);
    const uid = /[?&]uid=([^&#]*)/.exec(link.getAttribute("href"));
    if (named || !uid)
        continue;
    let name = uid[1];
    try { name = decodeURIComponent(name); } catch (malformed) {}
    link.setAttribute("aria-label", "\u8054\u7cfb " + name);
}
)"));
    return script;
}

// A page hands its new windows only to pages of its own profile, so all preview browsers
// share one. It is off the record, so a preview leaves no cache, cookies or storage on disk;
// it lives as long as the application, so a later preview need not set up a profile again.
QWebEngineProfile* SharedProfile()
{
    static QWebEngineProfile* const shared = [] {
        auto* profile = new QWebEngineProfile(QCoreApplication::instance());
        // Should a file address ever be shown, it reads no other file.
        profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        profile->installUrlSchemeHandler(PageSchemeHandler::Scheme, new PageSchemeHandler(profile));
        profile->scripts()->insert(LinkNames());
        return profile;
    }();
    return shared;
}

// A local file is served under the page scheme; a single letter before the colon is a
// drive, not a scheme.
QUrl AddressOf(const QString& pathOrAddress)
{
    const QUrl address(pathOrAddress);
    if (address.isLocalFile())
        return PageSchemeHandler::address(address.toLocalFile());
    if (address.scheme().size() > 1)
        return address;
    return PageSchemeHandler::address(QDir::current().absoluteFilePath(pathOrAddress));
}

} // namespace

PreviewBrowser::PreviewBrowser(QWidget* parent)
    : QWebEngineView(parent)
{
    auto* page = new QWebEnginePage(SharedProfile(), this);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, &PreviewBrowser::Page_loadFinished);
}

void PreviewBrowser::Navigate(const QString& pathOrAddress)
{
    load(AddressOf(pathOrAddress));
}

void PreviewBrowser::Refresh()
{
    reload();
}

HtmlDocument* PreviewBrowser::Document() const
{
    return m_document;
}

PreviewBrowser* PreviewBrowser::Application()
{
    return this;
}

void PreviewBrowser::setNewWindow2(std::function<PreviewBrowser*()> handler)
{
    m_newWindow2 = std::move(handler);
}

QWebEngineView* PreviewBrowser::createWindow(QWebEnginePage::WebWindowType)
{
    return m_newWindow2 ? m_newWindow2() : nullptr;
}

// A right click and the menu key both end here: the engine turns its menu request into
// this event.
void PreviewBrowser::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_document && !m_document->fireOncontextmenu()) {
        event->accept();
        return;
    }
    QWebEngineView::contextMenuEvent(event);
}

void PreviewBrowser::Page_loadFinished()
{
    // Later, not now: whoever still holds the old document finishes with it first.
    if (m_document)
        m_document->deleteLater();
    m_document = new HtmlDocument(this);
    emit DownloadComplete();
}
