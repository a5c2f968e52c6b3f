#include "browser/PageSchemeHandler.h"

#include "core/LocaleCharset.h"
#include "generation/PreviewPage.h"
#include "generation/PreviewPageErrorReason.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <string>

namespace {

// Shown in the page's place, in the words the main window uses for a page it cannot write.
QString RefusalText(const FileError& error)
{
    return QStringLiteral("无法读取预览页面:%1\n%2")
        .arg(QString::fromStdString(error.path), QString::fromStdString(PreviewPageErrorReason(error)));
}

} // namespace

void PageSchemeHandler::registerScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// With an empty host, as a file address has: a path from a root folder starts with "//",
// which would otherwise be read as a host.
QUrl PageSchemeHandler::address(const QString& path)
{
    QUrl url;
    url.setScheme(QLatin1String(Scheme));
    url.setHost(QStringLiteral(""));
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

// Only the browser's own loads are served: a page asking for one (a frame, a script, a
// window of its own) has an initiator, and gets nothing.
void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    if (!job->initiator().isEmpty() || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const FileResult<std::string> page = ReadPreviewPage(job->requestUrl().path(QUrl::FullyDecoded).toStdU16String());
    auto* body = new QBuffer(job);
    if (!page) {
        body->setData(RefusalText(page.error()).toUtf8());
        body->open(QIODevice::ReadOnly);
        job->reply("text/plain;charset=UTF-8", body);
        return;
    }
    body->setData(QByteArray::fromStdString(page.value()));
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=" + QByteArray::fromStdString(LocaleCharset()), body);
}
