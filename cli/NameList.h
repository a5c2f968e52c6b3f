#pragma once

#include "cli/CommandLineError.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// User names as UTF-8 text, in their order. Each is held followed by a NUL, which no name can
// hold (an argument cannot, a line of a list is refused for it), so a list costs no more
// than its text.
class NameList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        std::string_view operator*() const
        {
            return m_at;
        }
        Iterator& operator++()
        {
            m_at += std::char_traits<char>::length(m_at) + 1;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        friend class NameList;
        explicit Iterator(const char* at)
            : m_at(at)
        {
        }
        const char* m_at = nullptr;
    };

    // The most a list may hold: millions of names, more than any run needs, and little
    // enough to be read whole.
    static constexpr std::size_t MostFileBytes = std::size_t(64) << 20;

    // The names of a --names file ("-" is standard input): one UTF-8 name per line, LF or
    // CRLF, the last line with or without its line break, a byte-order mark at the start of
    // a line dropped, blank lines at the end ignored. A list larger than MostFileBytes, an
    // empty line between names, or a line that is not UTF-8 or holds a control character
    // refuses the whole list, naming the source and the line.
    static std::variant<NameList, CommandLineError> read(std::string_view path);

    // Why bytes cannot be a name, as a message says it ("不是有效的 UTF-8 文本", "含有控制字符
    // U+001B" for the first C0, DEL or C1 control character), or nothing when they can. Every
    // name of a list, and every name given as an argument, passes it.
    static std::optional<std::string> fault(std::string_view name);

    // name holds no NUL.
    void append(std::string_view name);

    std::size_t size() const
    {
        return m_count;
    }
    bool empty() const
    {
        return m_count == 0;
    }
    Iterator begin() const
    {
        return Iterator(m_text.data());
    }
    Iterator end() const
    {
        return Iterator(m_text.data() + m_text.size());
    }

private:
    std::string m_text;
    std::size_t m_count = 0;
};
