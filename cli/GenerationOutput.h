#pragma once

#include "cli/CommandLine.h"
#include "cli/OutputBuffer.h"

// Prints what line asks to generate or encode, name after name, in input order. False once
// the output cannot be written; out says why.
bool PrintGeneration(const CommandLine& line, OutputBuffer& out);
