#pragma once

#include "presence/StatusLoad.h"

#include <string>

// Whether a reason names the address it is about: shown, it is; spoken, only the reason is.
enum class ReasonAddress { Named, Left };

// Why a query that completed told no state, or why it did not complete, in UTF-8: the words
// the command line and the window both show. timeoutSeconds is the limit the query had.
std::string NoAnswerReason(const StatusLoad& result, int timeoutSeconds, ReasonAddress address = ReasonAddress::Named);
