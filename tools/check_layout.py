#!/usr/bin/env python3
"""Checks that the product folders include each other without a cycle, and that no file
includes what its folder's link needs leave out, directly or through a header of ours.

usage: check_layout.py SOURCE_FOLDER QT_HEADER_FOLDER
"""
import pathlib
import re
import sys

QT_CORE = {"QtCore"}
QT_WIDGETS = QT_CORE | {"QtGui", "QtWidgets"}
QT_WEB_ENGINE = QT_WIDGETS | {"QtWebEngineCore", "QtWebEngineWidgets"}

# What each folder links, and so what its files may include. HACKING.md's layout table says
# the same in words.
FOLDER_NEEDS = {
    "core": set(),
    "generation": set(),
    "presence": {"curl"},
    "cli": {"curl"},
    "modules": QT_CORE,
    "assets": QT_CORE,
    "platform": QT_WIDGETS,
    "browser": QT_WEB_ENGINE,
    "preview_window": QT_WEB_ENGINE,
    "main_window": QT_WIDGETS | {"curl"},
}
# Files that need more or less than their folder: the status browser runs on Qt's event loop,
# the font preload links Fontconfig for itself alone, and the engine's set-up comes before the
# engine, which it does not link.
FILE_NEEDS = {
    "platform/FontConfigurationPreload.cpp": QT_WIDGETS | {"fontconfig"},
    "presence/StatusBrowser.h": QT_CORE | {"curl"},
    "presence/StatusBrowser.cpp": QT_CORE | {"curl"},
    "browser/WebEngineSetup.h": {"QtCore", "QtGui"},
    "browser/WebEngineSetup.cpp": {"QtCore", "QtGui"},
}
# Folders of tests, tools and build files, which are not the product's.
NOT_PRODUCT = {"bench", "cmake", "docs", "packaging", "tests", "tools"}
# Libraries found by the first folder of a system header's name.
SYSTEM_LIBRARIES = {"curl": "curl", "fontconfig": "fontconfig"}

OURS = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)
SYSTEM = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)


def needs_of(name):
    return FILE_NEEDS.get(name, FOLDER_NEEDS[name.split("/")[0]])


def qt_module(header, qt_headers):
    for module in sorted(qt_headers.glob("Qt*/" + header)):
        return module.parent.name
    return None


def libraries_included(text, qt_headers):
    """The libraries a file's own system includes come from; None for an unknown Qt header."""
    found = {}
    for header in SYSTEM.findall(text):
        first = header.split("/")[0]
        if first in SYSTEM_LIBRARIES:
            found[header] = SYSTEM_LIBRARIES[first]
        elif re.match(r"Q[A-Za-z]*$", header):
            found[header] = qt_module(header, qt_headers)
    return found


def main():
    source, qt_headers = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    faults = []
    edges = {folder: set() for folder in FOLDER_NEEDS}
    files = {}
    for path in sorted(source.iterdir()):
        if (path.is_dir() and not path.name.startswith((".", "build")) and path.name not in NOT_PRODUCT
                and path.name not in FOLDER_NEEDS and any(path.glob("*.cpp"))):
            faults.append(f"{path.name}/: no link needs declared here")
    for folder in FOLDER_NEEDS:
        for path in sorted((source / folder).glob("*")):
            if path.suffix in (".h", ".cpp") or path.name.endswith(".h.in"):
                files[f"{folder}/{path.name.removesuffix('.in')}"] = path.read_text(encoding="utf-8")

    for name, text in files.items():
        folder = name.split("/")[0]
        allowed = needs_of(name)
        for header, library in libraries_included(text, qt_headers).items():
            if library is None:
                faults.append(f"{name}: <{header}> is in no Qt module found in {qt_headers}")
            elif library not in allowed:
                faults.append(f"{name}: <{header}> needs {library}, which {folder}/ does not link")
        for other_folder, rest in OURS.findall(text):
            included = f"{other_folder}/{rest}"
            if other_folder not in FOLDER_NEEDS:
                continue
            if included not in files:
                faults.append(f"{name}: includes {included}, which does not exist")
                continue
            if other_folder != folder:
                edges[folder].add(other_folder)
            beyond = needs_of(included) - allowed
            if beyond:
                faults.append(f"{name}: includes {included}, which needs {', '.join(sorted(beyond))}")

    # A cycle among the folders, by depth-first search.
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for other in sorted(edges[folder]):
            if state.get(other) == "open":
                cycle = path[path.index(other):] + [other]
                faults.append("folders include each other: " + " -> ".join(f"{f}/" for f in cycle))
            elif other not in state:
                visit(other, path + [other])
        state[folder] = "done"

    for folder in sorted(edges):
        if folder not in state:
            visit(folder, [folder])

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
