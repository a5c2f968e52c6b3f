#pragma once

#include "cli/CommandLineError.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// User names as UTF-8 text, in their order, each perhaps with a label. Each is held followed
// by a NUL, which no name can hold (an argument cannot, a line of a list is refused for it),
// and a label after a tab, which no name holds either, so a list costs no more than its text.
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
            const std::string_view entry(m_at);
            return entry.substr(0, entry.find('\t'));
        }
        // What followed the name's tab on its line; empty without one.
        std::string_view label() const
        {
            const std::string_view entry(m_at);
            const std::size_t tab = entry.find('\t');
            return tab == std::string_view::npos ? std::string_view() : entry.substr(tab + 1);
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

    // Whether a --names file is read as it is opened (a FIFO waits for its writer, as a
    // process substitution needs), or only as a regular file, opened without waiting.
    enum class Source { AnyFile, RegularFile };

    // The names of a --names file ("-" is standard input): one UTF-8 name per line, LF or
    // CRLF, the last line with or without its line break, a byte-order mark at the start of
    // a line dropped, blank lines and lines starting with # skipped. A tab ends the name and
    // starts its label. A list larger than MostFileBytes, a line whose name is empty, or one
    // whose name or label is not UTF-8 or holds a control character refuses the whole list,
    // naming the source and the line.
    static std::variant<NameList, CommandLineError> read(std::string_view path, Source source = Source::AnyFile);

    // Why bytes cannot be a name, as a message says it ("不是有效的 UTF-8 文本", "含有控制字符
    // U+001B" for the first C0, DEL or C1 control character), or nothing when they can. Every
    // name of a list, and every name given as an argument, passes it.
    static std::optional<std::string> fault(std::string_view name);

    // name holds no NUL and no tab.
    void append(std::string_view name);

    // Where an entry starts in the list, to be found again by at().
    std::size_t offset(Iterator entry) const
    {
        return std::size_t(entry.m_at - m_text.data());
    }
    Iterator at(std::size_t offset) const
    {
        return Iterator(m_text.data() + offset);
    }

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
