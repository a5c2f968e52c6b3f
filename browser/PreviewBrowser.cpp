#include "browser/PreviewBrowser.h"

#include "browser/HtmlDocument.h"
#include "generation/LocaleCharset.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// A page hands its new windows only to pages of its own profile, so all preview browsers
// share one. It is off the record, so a preview leaves no cache, cookies or storage on disk;
// it lives as long as the application, so a later preview need not set up a profile again.
QWebEngineProfile* SharedProfile()
{
    static QWebEngineProfile* const shared = new QWebEngineProfile(QCoreApplication::instance());
    return shared;
}

// QUrl::fromLocalFile reads a leading "//" as a network share; here it is a root folder
// joined with its own separator, so the path goes into the address whole.
QUrl LocalFileUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setHost(QStringLiteral(""));
    url.setPath(QDir::current().absoluteFilePath(path), QUrl::DecodedMode);
    return url;
}

QUrl AddressOf(const QString& pathOrAddress)
{
    const QUrl address(pathOrAddress);
    // A single letter before the colon is a drive, not a scheme.
    if (address.scheme().size() > 1)
        return address;
    return LocalFileUrl(pathOrAddress);
}

} // namespace

PreviewBrowser::PreviewBrowser(QWidget* parent)
    : QWebEngineView(parent)
{
    auto* page = new QWebEnginePage(SharedProfile(), this);
    // The preview is a local file whose badge and link are on the web; by default the engine
    // keeps a local page from both, and a window it opens from loading a web address.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, &PreviewBrowser::Page_loadFinished);
}

void PreviewBrowser::Navigate(const QString& pathOrAddress)
{
    const QUrl address = AddressOf(pathOrAddress);
    if (address.isLocalFile())
        showLocalPage(address);
    else
        load(address);
}

void PreviewBrowser::Refresh()
{
    if (url().isLocalFile())
        showLocalPage(url());
    else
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

QWebEngineView* PreviewBrowser::createWindow(QWebEnginePage::WebWindowType)
{
    PreviewBrowser* ppDisp = nullptr;
    bool Cancel = false;
    emit NewWindow2(ppDisp, Cancel);
    return Cancel ? nullptr : ppDisp;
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

// A local page declares no character set: it is written in the locale's. Left to itself the
// engine guesses one, and a default text encoding does not outrank its guess, so the page
// is handed over with its character set; its own address stays its base and origin. The
// engine takes content only up to 2 MB once percent-encoded, and shows nothing beyond: a
// larger page (a name of many thousand characters) and a file that cannot be read are left
// to the engine, which then shows the page as it guesses, or why it cannot.
void PreviewBrowser::showLocalPage(const QUrl& address)
{
    constexpr qsizetype LargestContent = 2 * 1024 * 1024;
    const QString mimeType = QStringLiteral("text/html;charset=") + QString::fromStdString(LocaleCharset());
    QFile file(address.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        load(address);
        return;
    }
    const QByteArray page = file.readAll();
    if (QByteArrayLiteral("data:").size() + mimeType.size() + 1 + page.toPercentEncoding().size() > LargestContent) {
        load(address);
        return;
    }
    setContent(page, mimeType, address);
}

void PreviewBrowser::Page_loadFinished()
{
    // Later, not now: whoever still holds the old document finishes with it first.
    if (m_document)
        m_document->deleteLater();
    m_document = new HtmlDocument(page(), this);
    emit DownloadComplete();
}
