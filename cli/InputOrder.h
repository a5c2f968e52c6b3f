#pragma once

#include "presence/PresenceStatus.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>

struct PresenceAnswer {
    PresenceState state = PresenceState::Unknown;
    // Why the state is not known, in UTF-8; empty when it is.
    std::string reason;
};

// Takes the answers about a list of names in any order and hands them to report in input
// order, each as soon as it and every answer before it are in. Holds only the answers that
// wait for an earlier one.
class InputOrder {
public:
    using Report = std::function<bool(std::size_t index, const PresenceAnswer& answer)>;

    explicit InputOrder(Report report);

    // False once report has returned false: nothing more is wanted.
    bool deliver(std::size_t index, PresenceAnswer answer);

private:
    Report m_report;
    std::size_t m_next = 0;
    std::map<std::size_t, PresenceAnswer> m_waiting;
    bool m_stopped = false;
};
