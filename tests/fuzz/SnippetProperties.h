#pragma once

#include "generation/ContactCode.h"

#include <string_view>

// What every name's encoded form must be: ASCII with none of the characters an address, the
// markup around it, a query separator or a form's space would read (blanks, controls,
// "#&'+<>[\]^`{|}), the name's other ASCII characters as they stand, and percent-decoding back
// to the name's strict UTF-8 (a lone surrogate as U+FFFD) when it holds no '%' of its own.
// Aborts the run when it is not.
void CheckEncodedName(std::string_view encoded, std::u16string_view name);

// What a snippet for name must be: valid UTF-8 that its kind's reader reads back as one link
// around one image, both addresses under the presence service with the encoded name as uid,
// v and s intact, and the hover text (UTF-8 without a NUL, which neither the window nor an
// argument can hold and readers replace) read back as typed. Aborts the run when it is not.
void CheckSnippet(std::string_view code, CodeKind kind, std::u16string_view name, int badgeStyle,
                  std::string_view hoverText);
