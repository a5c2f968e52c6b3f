#pragma once

// How long a status query waits for its answer: the window's limit, and the command line's
// unless it is told otherwise.
constexpr int DefaultQueryTimeoutSeconds = 10;
