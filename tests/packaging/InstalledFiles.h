/*
 * Joins the install folders that the build passes in as macros with fixed file names, adds one
 * icon for each size the program lists, and sorts the result.
 */
#pragma once

#include "platform/ProgramIcon.h"

#include <QStringList>

// Every file the install rules put under a prefix, relative to it, in the build's
// GNUInstallDirs folders. Tests and benchmarks install nothing.
inline QStringList InstalledFiles()
{
    // The slash is joined to the macro at compile time, so each of these macros must be a string
    // literal.
    const QString bin = QStringLiteral(CORVELLA_INSTALL_BINDIR "/");
    const QString modules = QStringLiteral(CORVELLA_INSTALL_MODULEDIR "/");
    const QString data = QStringLiteral(CORVELLA_INSTALL_SHAREDIR "/");
    const QString man = QStringLiteral(CORVELLA_INSTALL_MANDIR "/man1/");
    const QString doc = QStringLiteral(CORVELLA_INSTALL_DOCDIR "/");
    QStringList files = {
        bin + QStringLiteral("corvella"),
        bin + QStringLiteral("corvella-code"),
        QStringLiteral(CORVELLA_BASH_COMPLETION_DIR "/corvella-code"),
        modules + QStringLiteral(CORVELLA_PREVIEW_MODULE),
        QStringLiteral(CORVELLA_INSTALL_DATADIR "/skinh.she"),
        data + QStringLiteral("applications/corvella.desktop"),
        data + QStringLiteral("metainfo/" CORVELLA_APPSTREAM_ID ".metainfo.xml"),
        data + QStringLiteral("lintian/overrides/corvella"),
        man + QStringLiteral("corvella.1.gz"),
        man + QStringLiteral("corvella-code.1.gz"),
        doc + QStringLiteral("copyright"),
        doc + QStringLiteral("changelog.gz"),
    };
    // The one arg() call fills both places: size 48 gives icons/hicolor/48x48/apps/corvella.png.
    for (const int size : ProgramIconSizes())
        files << data + QStringLiteral("icons/hicolor/%1x%1/apps/corvella.png").arg(size);
    // The icons were appended last; sorting makes the order independent of how the list is built,
    // so a list compared with it must be sorted the same way.
    files.sort();
    return files;
}
