/*
 * Joins the expected snippets by plain concatenation from a base address, a name and a
 * one-character style; nothing is encoded or escaped on the way.
 */
#include "tests/cli/ExpectedCode.h"

#include "core/Configuration.h"

#include <QString>

// Filled during static initialisation, whose order between source files is not fixed, so no other
// file's global may be built from it.
const QByteArray Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size())).toUtf8();
const QByteArray Zhongwen = "%E4%B8%AD%E6%96%87";

QByteArray Html(const QByteArray& name, char style, const QByteArray& hover)
{
    const QByteArray s = QByteArray("&s=") + style;
    // Style 1 closes the image with a space before the slash and every other style without one,
    // which a byte-for-byte comparison notices.
    return "<a target=\"_blank\" href=\"" + Base + "/msg.ww?v=2&uid=" + name + s + "\"><img border=\"0\" src=\"" + Base
        + "/online.ww?v=2&uid=" + name + s + "\" alt=\"" + hover + "\" title=\"" + hover + "\""
        + (style == '1' ? " /></a>" : "/></a>");
}

QByteArray Ubb(const QByteArray& name, char style)
{
    const QByteArray s = QByteArray("&s=") + style;
    return "[url=" + Base + "/msg.ww?v=2&uid=" + name + s + "]\r\n[img]" + Base + "/online.ww?v=2&uid=" + name + s
        + "[/img][/url]";
}

QByteArray Markdown(const QByteArray& name, char style, const QByteArray& altText)
{
    const QByteArray s = QByteArray("&s=") + style;
    return "[![" + altText + "](" + Base + "/online.ww?v=2&uid=" + name + s + ")](" + Base + "/msg.ww?v=2&uid=" + name
        + s + ")";
}
