#pragma once

#include <string>
#include <string_view>

// What follows the name and release in a program's --version.
enum class VersionNotice { None, Licence };

// What `program --version` prints, as GNU programs print it: the name and the release on the
// first line, then with Licence the copyright, the licence and the warranty. Both programs
// print theirs with this.
std::string ProgramVersion(std::string_view program, VersionNotice notice);
