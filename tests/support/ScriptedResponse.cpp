#include "tests/support/ScriptedResponse.h"

namespace {

QByteArray ReasonPhrase(int code)
{
    switch (code) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Big enough that writing keeps up with a client reading as fast as it can.
constexpr qsizetype EndlessPieceBytes = 64 * 1024;

QByteArray EndlessChunk()
{
    // One complete chunk: the size in hex (65536 is "10000"), the data and a line break. It can be
    // repeated as it is, and since no zero-size chunk is sent, the body never ends.
    return QByteArray::number(EndlessPieceBytes, 16) + "\r\n" + QByteArray(EndlessPieceBytes, 'x') + "\r\n";
}

QByteArray EndlessHeaderLines()
{
    // A line is 9 + 70 + 2 = 81 bytes, so 809 whole lines fit, 65529 bytes in all. Cutting one
    // short would garble the join between repeats.
    const QByteArray line = "X-Flood: " + QByteArray(70, 'y') + "\r\n";
    return line.repeated(EndlessPieceBytes / line.size());
}

} // namespace

ScriptedResponse::ScriptedResponse(Kind kind, int code)
    : m_kind(kind)
    , m_code(code)
{
}

ScriptedResponse ScriptedResponse::status(int code)
{
    return ScriptedResponse(Kind::Answer, code);
}

ScriptedResponse ScriptedResponse::ok(const QByteArray& contentType, const QByteArray& body)
{
    return status(200).withHeader("Content-Type", contentType).withBody(body);
}

ScriptedResponse ScriptedResponse::redirect(int code, const QByteArray& location)
{
    return status(code).withHeader("Location", location);
}

ScriptedResponse ScriptedResponse::hang()
{
    return ScriptedResponse(Kind::Hang);
}

ScriptedResponse ScriptedResponse::close()
{
    return ScriptedResponse(Kind::Close);
}

ScriptedResponse ScriptedResponse::endlessHeaders()
{
    return status(200).withEndlessHeaders();
}

ScriptedResponse ScriptedResponse::withHeader(const QByteArray& name, const QByteArray& value) const
{
    ScriptedResponse copy = *this;
    // Appended, not replaced: a name given twice is sent twice, in call order.
    copy.m_headers.append({name, value});
    return copy;
}

ScriptedResponse ScriptedResponse::withBody(const QByteArray& body) const
{
    ScriptedResponse copy = *this;
    copy.m_body = body;
    return copy;
}

ScriptedResponse ScriptedResponse::withEndlessBody() const
{
    ScriptedResponse copy = *this;
    copy.m_endless = Endless::Body;
    return copy;
}

ScriptedResponse ScriptedResponse::withChunkedBody() const
{
    ScriptedResponse copy = *this;
    copy.m_framing = Framing::Chunked;
    return copy;
}

ScriptedResponse ScriptedResponse::withDeclaredLength(qsizetype length) const
{
    ScriptedResponse copy = *this;
    copy.m_declaredLength = length;
    return copy;
}

ScriptedResponse ScriptedResponse::withEndlessHeaders() const
{
    ScriptedResponse copy = *this;
    // One field holds the endless mode, so the later of withEndlessBody() and withEndlessHeaders()
    // wins.
    copy.m_endless = Endless::Headers;
    return copy;
}

ScriptedResponse ScriptedResponse::withDelay(std::chrono::milliseconds delay) const
{
    ScriptedResponse copy = *this;
    copy.m_delay = delay;
    return copy;
}

ScriptedResponse ScriptedResponse::withTrailer(const QByteArray& name, const QByteArray& value) const
{
    ScriptedResponse copy = withChunkedBody();
    copy.m_trailers.append({name, value});
    return copy;
}

ScriptedResponse::Kind ScriptedResponse::kind() const
{
    return m_kind;
}

std::chrono::milliseconds ScriptedResponse::delay() const
{
    return m_delay;
}

QByteArray ScriptedResponse::toWire() const
{
    QByteArray wire = "HTTP/1.1 " + QByteArray::number(m_code) + ' ' + ReasonPhrase(m_code) + "\r\n";
    for (const auto& [name, value] : m_headers)
        wire += name + ": " + value + "\r\n";
    switch (m_endless) {
    case Endless::Headers:
        return wire;
    case Endless::Body:
        return wire + "Transfer-Encoding: chunked\r\n\r\n";
    case Endless::No:
        break;
    }
    if (m_framing == Framing::Chunked) {
        wire += "Transfer-Encoding: chunked\r\n\r\n";
        if (!m_body.isEmpty())
            wire += QByteArray::number(m_body.size(), 16) + "\r\n" + m_body + "\r\n";
        wire += "0\r\n";
        for (const auto& [name, value] : m_trailers)
            wire += name + ": " + value + "\r\n";
        return wire + "\r\n";
    }
    const qsizetype length = m_declaredLength < 0 ? m_body.size() : m_declaredLength;
    wire += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    return wire + m_body;
}

QByteArray ScriptedResponse::endlessPart() const
{
    switch (m_endless) {
    case Endless::Headers:
        return EndlessHeaderLines();
    case Endless::Body:
        return EndlessChunk();
    case Endless::No:
        break;
    }
    return {};
}
