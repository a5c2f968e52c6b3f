#pragma once

#include <QString>

// Sets access list entries on path with setfacl, as a user would ("u:1001:rwx,g::r-x"). The
// mask is the one given, or else one that lets every entry have its say. False where the
// file system keeps no access lists; any other failure ends the test program.
bool SetAccessList(const QString& path, const QString& entries);
