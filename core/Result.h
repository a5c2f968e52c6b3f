#pragma once

#include <optional>
#include <utility>
#include <variant>

// Why a call failed, on its way into a Result.
template <typename Error> struct Failure {
    explicit Failure(Error failed)
        : error(std::move(failed))
    {
    }
    Error error;
};

// A value, or the error that stands in its place: what C++23 calls std::expected, which the
// compilers this is built with do not have in C++20.
template <typename Value, typename Error> class Result {
public:
    Result(Value value)
        : m_state(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Failure<Error> failure)
        : m_state(std::in_place_index<1>, std::move(failure.error))
    {
    }

    bool hasValue() const
    {
        return m_state.index() == 0;
    }
    explicit operator bool() const
    {
        return hasValue();
    }
    // Only with a value.
    Value& value() &
    {
        return std::get<0>(m_state);
    }
    const Value& value() const&
    {
        return std::get<0>(m_state);
    }
    Value&& value() &&
    {
        return std::get<0>(std::move(m_state));
    }
    Value* operator->()
    {
        return &value();
    }
    const Value* operator->() const
    {
        return &value();
    }
    // Only without a value.
    const Error& error() const
    {
        return std::get<1>(m_state);
    }

private:
    std::variant<Value, Error> m_state;
};

// Done, or why not.
template <typename Error> class Result<void, Error> {
public:
    Result() = default;
    Result(Failure<Error> failure)
        : m_error(std::move(failure.error))
    {
    }

    bool hasValue() const
    {
        return !m_error;
    }
    explicit operator bool() const
    {
        return hasValue();
    }
    // Only without a value.
    const Error& error() const
    {
        return *m_error;
    }

private:
    std::optional<Error> m_error;
};
