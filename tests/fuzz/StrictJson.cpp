/*
 * Decodes one line of JSON by recursive descent, with a single position that moves forward through
 * the text. The entry function settles the line break and the UTF-8 first, then the reader takes
 * the object, its keys and its values. Any departure from the grammar ends the whole read with
 * nothing, so no partial members get out.
 */
#include "tests/fuzz/StrictJson.h"

#include "tests/fuzz/TextProperties.h"

namespace {

class Reader {
public:
    explicit Reader(std::string_view text)
        : m_text(text)
    {
    }

    // Accepts one flat object whose values are all strings; {"a":1} is refused. Duplicate keys are
    // kept as separate members, so a caller comparing lists sees both.
    std::optional<JsonMembers> object()
    {
        JsonMembers members;
        skipBlanks();
        if (!take('{'))
            return std::nullopt;
        skipBlanks();
        if (take('}'))
            return members;
        // The empty object has returned already, so a key must follow here and after each comma;
        // {"a":"b",} fails because string() meets '}' instead of a quote.
        do {
            skipBlanks();
            std::optional<std::string> key = string();
            skipBlanks();
            if (!key || !take(':'))
                return std::nullopt;
            skipBlanks();
            std::optional<std::string> value = string();
            if (!value)
                return std::nullopt;
            members.emplace_back(std::move(*key), std::move(*value));
            skipBlanks();
        } while (take(','));
        if (!take('}'))
            return std::nullopt;
        skipBlanks();
        // Text left over after the closing brace, such as a second object, makes the line invalid.
        if (m_at != m_text.size())
            return std::nullopt;
        return members;
    }

private:
    // Moves on only when the character matches, so a failed try costs nothing and optional marks
    // can be tested for.
    bool take(char c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()
               && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    std::optional<unsigned> hex4()
    {
        // m_at never passes the end, so this subtraction cannot wrap.
        if (m_text.size() - m_at < 4)
            return std::nullopt;
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_text[m_at++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    static void put(std::string& out, char32_t c)
    {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }

    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (m_at < m_text.size()) {
            // Unsigned, because a negative char from a byte of 0x80 or more would pass for a
            // control character below.
            const auto c = static_cast<unsigned char>(m_text[m_at++]);
            if (c == '"')
                return out;
            if (c < 0x20)
                return std::nullopt;
            if (c != '\\') {
                // Bytes of multibyte characters are copied one by one; their UTF-8 was checked
                // before the reader started.
                out.push_back(char(c));
                continue;
            }
            if (m_at == m_text.size())
                return std::nullopt;
            switch (m_text[m_at++]) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                const std::optional<unsigned> unit = hex4();
                // A low surrogate cannot come first; it is valid only as the second half of a
                // pair, read below.
                if (!unit || (*unit >= 0xDC00 && *unit < 0xE000))
                    return std::nullopt;
                if (*unit >= 0xD800 && *unit < 0xDC00) {
                    if (!take('\\') || !take('u'))
                        return std::nullopt;
                    const std::optional<unsigned> low = hex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000)
                        return std::nullopt;
                    put(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
                } else {
                    put(out, *unit);
                }
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<JsonMembers> ReadJsonTextLine(std::string_view line)
{
    // The first line break must also be the last byte. An empty line fails the first test, so
    // size() - 1 is not reached with a size of 0.
    if (!line.ends_with('\n') || line.find('\n') != line.size() - 1 || !IsValidUtf8(line))
        return std::nullopt;
    line.remove_suffix(1);
    return Reader(line).object();
}
