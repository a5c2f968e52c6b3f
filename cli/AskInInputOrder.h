#pragma once

#include "PresenceStatus.h"

#include <functional>
#include <span>
#include <string>

struct PresenceAnswer {
    PresenceState state = PresenceState::Unknown;
    // Why the state is not known, in UTF-8; empty when it is.
    std::string reason;
};

// Asks about every name, at most `jobs` at a time, and hands the answers to `report` in
// input order, each as soon as it and every answer before it are known. Stops asking once
// report returns false.
void AskInInputOrder(std::span<const std::u16string> names, int jobs,
                     const std::function<PresenceAnswer(const std::u16string&)>& ask,
                     const std::function<bool(const std::u16string&, const PresenceAnswer&)>& report);
