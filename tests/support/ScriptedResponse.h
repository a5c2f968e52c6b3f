#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <chrono>

// What LoopbackHttpServer does with a request for one path.
class ScriptedResponse {
public:
    enum class Kind { Answer, Hang, Close };

    // An answer with this status and an empty body.
    static ScriptedResponse status(int code);
    static ScriptedResponse ok(const QByteArray& contentType, const QByteArray& body);
    // location is sent as given, so it may be relative or hold raw bytes.
    static ScriptedResponse redirect(int code, const QByteArray& location);
    // The request is read and never answered; the connection stays open.
    static ScriptedResponse hang();
    // The request is read and the connection closed without an answer.
    static ScriptedResponse close();
    // A status line, then header lines without end.
    static ScriptedResponse endlessHeaders();

    ScriptedResponse withHeader(const QByteArray& name, const QByteArray& value) const;
    ScriptedResponse withBody(const QByteArray& body) const;
    // A chunked body without end instead of the scripted one.
    ScriptedResponse withEndlessBody() const;
    // The scripted body sent chunked, in one chunk, then the last chunk.
    ScriptedResponse withChunkedBody() const;
    // Content-Length says length, whatever the body is: a longer one never ends.
    ScriptedResponse withDeclaredLength(qsizetype length) const;
    // After the scripted status line and headers, more header lines without end.
    ScriptedResponse withEndlessHeaders() const;
    // Sent this long after the request is in, as from a busy service.
    ScriptedResponse withDelay(std::chrono::milliseconds delay) const;
    // A chunked body's trailer field, after the last chunk.
    ScriptedResponse withTrailer(const QByteArray& name, const QByteArray& value) const;

    Kind kind() const;
    std::chrono::milliseconds delay() const;
    // Status line, headers, Content-Length (or the chunked framing) and body; the connection
    // stays open afterwards.
    // For an endless response only what comes before the endless part.
    QByteArray toWire() const;
    // What follows toWire() again and again, as fast as the client reads; empty when the
    // response ends with toWire().
    QByteArray endlessPart() const;

private:
    enum class Endless { No, Headers, Body };
    enum class Framing { Length, Chunked };

    explicit ScriptedResponse(Kind kind, int code = 0);

    Kind m_kind;
    int m_code;
    Endless m_endless = Endless::No;
    std::chrono::milliseconds m_delay{0};
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<QPair<QByteArray, QByteArray>> m_trailers;
    QByteArray m_body;
    Framing m_framing = Framing::Length;
    // Sent as Content-Length instead of the body's size; -1: the body's size.
    qsizetype m_declaredLength = -1;
};
