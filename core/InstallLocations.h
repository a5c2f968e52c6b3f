#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where a program finds the parts of its tree, from the folder it runs in. A build tree keeps
// everything beside the programs; an installed one keeps modules and data in folders of their
// own (InstalledModuleFolder, InstalledDataFolder), beside the programs' folder.
class InstallLocations {
public:
    explicit InstallLocations(std::u16string_view programFolder);

    // Installed means the installed data folder lies beside the program.
    bool isInstalled() const;

    // Where modules are looked for, in this order: beside the program, as in a build tree,
    // then the installed module folder.
    std::vector<std::u16string> moduleFolders() const;

    // The skin files to try, in this order: beside the program (the build tree, or a skin the
    // user put there), then the installed one.
    std::vector<std::u16string> skinFiles() const;

    // The folder that holds the preview page. Run from its build tree, the program keeps the
    // page beside itself. Installed, it never writes there (the folder is the system's, shared
    // by every user), so the page goes to the user's cache folder.
    std::u16string previewPageFolder() const;

    // $XDG_CACHE_HOME/corvella, else home/.cache/corvella. The XDG base directory rules ignore
    // an empty or relative XDG_CACHE_HOME; one that is not UTF-8 cannot be named here and is
    // ignored too.
    static std::u16string userCacheFolder(const char* xdgCacheHome, std::u16string_view home);

private:
    std::u16string m_programFolder;
};
