#pragma once

#include "platform/ProgramIcon.h"

#include <QStringList>

// The files of one package, relative to the prefix, in the build's GNUInstallDirs folders:
// corvella-code's, or the window's (corvella). Tests and benchmarks install nothing.
inline QStringList PackageFiles(const QString& package)
{
    const QString bin = QStringLiteral(CORVELLA_INSTALL_BINDIR "/");
    const QString data = QStringLiteral(CORVELLA_INSTALL_SHAREDIR "/");
    const QString man = QStringLiteral(CORVELLA_INSTALL_MANDIR "/man1/");
    const QString doc = data + QStringLiteral("doc/") + package + QLatin1Char('/');
    QStringList files = {
        bin + package,
        man + package + QStringLiteral(".1.gz"),
        doc + QStringLiteral("copyright"),
        doc + QStringLiteral("changelog.gz"),
    };
    if (package == QLatin1String("corvella-code")) {
        files << QStringLiteral(CORVELLA_BASH_COMPLETION_DIR "/corvella-code");
    } else {
        files << QStringLiteral(CORVELLA_INSTALL_MODULEDIR "/" CORVELLA_PREVIEW_MODULE)
              << QStringLiteral(CORVELLA_INSTALL_DATADIR "/skinh.she")
              << data + QStringLiteral("applications/corvella.desktop")
              << data + QStringLiteral("metainfo/" CORVELLA_APPSTREAM_ID ".metainfo.xml")
              << data + QStringLiteral("lintian/overrides/corvella");
        for (const int size : ProgramIconSizes())
            files << data + QStringLiteral("icons/hicolor/%1x%1/apps/corvella.png").arg(size);
    }
    files.sort();
    return files;
}

// Every file the install rules put under a prefix: both packages'.
inline QStringList InstalledFiles()
{
    QStringList files = PackageFiles(QStringLiteral("corvella")) + PackageFiles(QStringLiteral("corvella-code"));
    files.sort();
    return files;
}
