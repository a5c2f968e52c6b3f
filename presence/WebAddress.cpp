#include "presence/WebAddress.h"

#include "core/Configuration.h"
#include "core/Utf16Text.h"

#include <algorithm>
#include <optional>

static_assert(IsPresenceBaseUrl(PresenceBaseUrl),
              "CORVELLA_PRESENCE_BASE_URL: http:// or https://, a host, perhaps a path; no query, fragment, "
              "blank or trailing slash");

namespace {

// Schemes libcurl does not know are read too (a load of one fails as the browser's would);
// spaces are escaped below rather than refused.
constexpr unsigned int Reading = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;

// The ASCII controls only: a C1 control is escaped as any byte from 0x80 up.
bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return IsAsciiControl(static_cast<unsigned char>(c)); });
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c)
{
    // Takes only what IsHexDigit() accepts. Setting bit 0x20 lowers a letter: "B" becomes "b",
    // which gives 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// What may not stand for itself in an address; a fragment escapes "#" too.
bool MustEscape(unsigned char c, bool inFragment)
{
    return c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{'
        || c == '|' || c == '}' || (inFragment && c == '#');
}

// Byte by byte, so the address keeps its parts; written twice, it stays the same.
std::string Escaped(std::string_view text, bool inFragment)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            const auto decoded = static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (IsUnreserved(decoded)) {
                escaped.push_back(char(decoded));
            } else {
                escaped.push_back('%');
                escaped.push_back(UpperHexDigits[decoded >> 4]);
                escaped.push_back(UpperHexDigits[decoded & 15]);
            }
            i += 2;
        } else if (c == '%' || MustEscape(c, inFragment)) {
            escaped.push_back('%');
            escaped.push_back(UpperHexDigits[c >> 4]);
            escaped.push_back(UpperHexDigits[c & 15]);
        } else {
            escaped.push_back(char(c));
        }
    }
    return escaped;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; });
    return text;
}

// Why libcurl refused the text, in the command line's words.
std::string FaultOf(CURLUcode code)
{
    switch (code) {
    case CURLUE_BAD_PORT_NUMBER:
        return "端口号无效";
    case CURLUE_BAD_HOSTNAME:
    case CURLUE_BAD_IPV6:
    case CURLUE_NO_HOST:
        return "主机名无效";
    default:
        break;
    }
    return "不是有效的网址";
}

class UrlHandle {
public:
    explicit UrlHandle(const CurlApi& curl, CURLU* handle)
        : m_curl(curl)
        , m_handle(handle)
    {
    }
    ~UrlHandle()
    {
        m_curl.urlCleanup(m_handle);
    }
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    UrlHandle copy() const
    {
        return UrlHandle(m_curl, m_curl.urlDup(m_handle));
    }
    CURLUcode set(CURLUPart part, const std::string& text, unsigned int flags)
    {
        return m_curl.urlSet(m_handle, part, text.c_str(), flags);
    }
    std::optional<std::string> get(CURLUPart part, unsigned int flags = 0) const
    {
        char* text = nullptr;
        if (m_curl.urlGet(m_handle, part, &text, flags) != CURLUE_OK)
            return std::nullopt;
        std::string got(text);
        m_curl.curlFree(text);
        return got;
    }

private:
    const CurlApi& m_curl;
    CURLU* m_handle;
};

// Reads text onto the handle, a relative reference against the address it holds: first
// as it came, on a copy, for libcurl to judge, then escaped, so that libcurl's own
// escaping of relative references ("+" for a space, hex in lower case) never applies.
// Empty, or why the text is refused.
std::string Read(UrlHandle& url, std::string_view text, unsigned int flags)
{
    if (!IsUtf8(text))
        return "不是 UTF-8 文本";
    // Our own rule: libcurl 8 escapes control bytes in a relative reference where 7.88 refused them.
    if (HasControlCharacter(text))
        return "含有控制字符";
    const CURLUcode judged = url.copy().set(CURLUPART_URL, std::string(text), flags);
    if (judged != CURLUE_OK)
        return FaultOf(judged);
    const std::string_view beforeFragment = WithoutFragment(text);
    // An empty reference is the base itself (RFC 3986, 5.2.2), which libcurl reads as its folder.
    if (!beforeFragment.empty() && url.set(CURLUPART_URL, Escaped(beforeFragment, false), flags) != CURLUE_OK)
        return "不是有效的网址";
    return {};
}

WebAddress Written(UrlHandle& url, std::string_view text)
{
    WebAddress written;
    const std::optional<std::string> host = url.get(CURLUPART_HOST);
    if (host)
        url.set(CURLUPART_HOST, Lowered(*host), Reading);
    written.address = Escaped(url.get(CURLUPART_URL).value_or(std::string()), false);
    if (HasFragment(text))
        written.address.append("#").append(Escaped(FragmentOf(text), true));
    written.scheme = url.get(CURLUPART_SCHEME).value_or(std::string());
    written.host = Lowered(host.value_or(std::string()));
    if (written.host.starts_with('[') && written.host.ends_with(']'))
        written.host = written.host.substr(1, written.host.size() - 2);
    written.port = url.get(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or(std::string());
    return written;
}

} // namespace

WebAddress NormalizedAddress(const CurlApi& curl, std::string_view address)
{
    UrlHandle url(curl, curl.urlInit());
    WebAddress refused;
    refused.fault = Read(url, address, Reading | CURLU_PATH_AS_IS);
    return refused.fault.empty() ? Written(url, address) : refused;
}

WebAddress ResolvedAddress(const CurlApi& curl, std::string_view base, std::string_view reference)
{
    UrlHandle url(curl, curl.urlInit());
    WebAddress refused;
    if (url.set(CURLUPART_URL, std::string(WithoutFragment(base)), Reading | CURLU_PATH_AS_IS) != CURLUE_OK)
        refused.fault = "不是有效的网址";
    else
        refused.fault = Read(url, reference, Reading);
    return refused.fault.empty() ? Written(url, reference) : refused;
}

std::string_view WithoutFragment(std::string_view address)
{
    // Without a "#", find() gives npos and the whole address is returned. The view points into the
    // caller's text.
    return address.substr(0, address.find('#'));
}

std::string_view FragmentOf(std::string_view address)
{
    // Gives an empty view for "p" and for "p#" alike; HasFragment() tells the two apart.
    const std::size_t hash = address.find('#');
    return hash == std::string_view::npos ? std::string_view() : address.substr(hash + 1);
}

bool HasFragment(std::string_view address)
{
    return address.find('#') != std::string_view::npos;
}
