#include "ScriptedResponse.h"

namespace {

QByteArray ReasonPhrase(int code)
{
    switch (code) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

ScriptedResponse::ScriptedResponse(Kind kind, int code)
    : M_Kind(kind)
    , M_Code(code)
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

ScriptedResponse ScriptedResponse::withHeader(const QByteArray& name, const QByteArray& value) const
{
    ScriptedResponse copy = *this;
    copy.M_Headers.append({name, value});
    return copy;
}

ScriptedResponse ScriptedResponse::withBody(const QByteArray& body) const
{
    ScriptedResponse copy = *this;
    copy.M_Body = body;
    return copy;
}

ScriptedResponse::Kind ScriptedResponse::kind() const
{
    return M_Kind;
}

QByteArray ScriptedResponse::toWire() const
{
    QByteArray wire = "HTTP/1.1 " + QByteArray::number(M_Code) + ' ' + ReasonPhrase(M_Code) + "\r\n";
    for (const auto& [name, value] : M_Headers)
        wire += name + ": " + value + "\r\n";
    wire += "Content-Length: " + QByteArray::number(M_Body.size()) + "\r\n\r\n";
    return wire + M_Body;
}
