#!/usr/bin/env python3
"""Checks the folder rule against CMake's code model: each folder of ours holds one library (a
program or module may stand beside it) and every file there is in a target, the folders include
each other without a cycle, no file includes, directly or through a header of ours, a header of
ours or a Qt module its target's links leave out, and the headers of a system library outside
Qt are included in one folder alone; and that the layout table of HACKING.md names every folder
of the build, with "Links" reaching, directly or through the rows it names, the folders of ours
the folder's targets link, and saying "no Qt" only where none of them includes a Qt module.

The rule is read from the build, not written here: the sources configured afresh (without the
tests and benchmarks) into a temporary folder, CMake's file API gives each target's folder and
files, the targets it links, and the Qt modules among its include folders.

usage: check_layout.py CMAKE_COMMAND SOURCE_FOLDER QT_HEADER_FOLDER
"""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

OURS = re.compile(r'^\s*#\s*include\s+"([^"]+/[^"]+)"', re.M)
SYSTEM = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
SYSTEM_HEADERS = pathlib.Path("/usr/include")
COMPILED = {"EXECUTABLE", "STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY"}


class Target:
    def __init__(self, model, source):
        self.name = model["name"]
        self.type = model["type"]
        self.folder = model["paths"]["source"]
        self.files = {(source / item["path"]).resolve() for item in model.get("sources", [])}
        self.includes = [pathlib.Path(entry["path"]) for group in model.get("compileGroups", [])
                         for entry in group.get("includes", [])]
        # What a target links, not what it only waits for (add_dependencies).
        graph = model.get("backtraceGraph", {})
        self.links = set()
        for dependency in model.get("dependencies", []):
            node = graph["nodes"][dependency["backtrace"]] if "backtrace" in dependency else {}
            if "command" in node and graph["commands"][node["command"]] == "add_dependencies":
                continue
            self.links.add(dependency["id"])
        self.id = model["id"]


def code_model(cmake, source, build):
    """The targets that compile, the text of their files (generated headers too, so the build
    folder must stay while they are read) and the names of the system libraries the build found,
    from a fresh configure's file API reply."""
    query = pathlib.Path(build) / ".cmake/api/v1/query"
    query.mkdir(parents=True)
    (query / "codemodel-v2").touch()
    (query / "cache-v2").touch()
    subprocess.run([cmake, "-S", str(source), "-B", build, "-DBUILD_TESTING=OFF", "-DCORVELLA_BENCHMARKS=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    reply = pathlib.Path(build) / ".cmake/api/v1/reply"
    index = json.loads(sorted(reply.glob("index-*.json"))[-1].read_text())
    model = next(o for o in index["objects"] if o["kind"] == "codemodel")
    configuration = json.loads((reply / model["jsonFile"]).read_text())["configurations"][0]
    targets = []
    # The libraries the build found: on the link lines, and those it found to load.
    files = [fragment["fragment"] for entry in configuration["targets"]
             for fragment in json.loads((reply / entry["jsonFile"]).read_text())
             .get("link", {}).get("commandFragments", []) if fragment["role"] == "libraries"]
    cache = next(o for o in index["objects"] if o["kind"] == "cache")
    files += [entry["value"] for entry in json.loads((reply / cache["jsonFile"]).read_text())["entries"]
              if entry["type"] == "FILEPATH"]
    system_libraries = {match.group(1) for match in map(re.compile(r"/lib([^/]+)\.so(\.[0-9.]+)?$").search, files)
                        if match}
    for entry in configuration["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        if target["type"] in COMPILED:
            targets.append(Target(target, source))
    texts = {}
    for target in targets:
        for path in target.files:
            if path.suffix in (".h", ".cpp") and path.is_file():
                texts[path] = path.read_text(encoding="utf-8")
    return targets, texts, system_libraries


def qt_module(header, qt_headers):
    for module in sorted(qt_headers.glob("Qt*/" + header)):
        return module.parent.name
    return None


def main():
    cmake, source, qt_headers = sys.argv[1], pathlib.Path(sys.argv[2]).resolve(), pathlib.Path(sys.argv[3]).resolve()
    with tempfile.TemporaryDirectory() as build:
        return check(*code_model(cmake, source, build), source, qt_headers)


def layout_table(hacking):
    """HACKING.md's layout table as folder -> (folders of ours its "Links" names, the cell)."""
    section = re.search(r"^## Layout\n(.*?)(?=^## )", hacking.read_text(encoding="utf-8"), re.M | re.S)
    rows = {}
    for line in section.group(1).splitlines() if section else []:
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        folder = re.fullmatch(r"`([a-z0-9_/]+)/`", cells[0]) if len(cells) == 3 else None
        if folder:
            rows[folder.group(1)] = (set(re.findall(r"`([a-z0-9_/]+)/`", cells[1])), cells[1])
    return rows


def table_faults(folders, by_id, qt_modules, hacking):
    # The build gives every folder a target reaches, not the ones it names itself, so a row is
    # held to the folders it reaches through the rows it names.
    rows = layout_table(hacking)
    if not rows:
        return [f"{hacking.name}: no layout table under \"## Layout\""]
    faults = []

    def reached(folder, seen=()):
        found = set()
        for other in rows.get(folder, (set(), ""))[0] - set(seen):
            found |= {other} | reached(other, seen + (folder,))
        return found

    for folder, held in sorted(folders.items()):
        if folder not in rows:
            faults.append(f"{hacking.name}: the layout table has no row for {folder}/")
            continue
        linked = {by_id[i].folder for target in held for i in target.links if i in by_id} - {folder}
        named = reached(folder) - {folder}
        for missing in sorted(linked - named):
            faults.append(f"{hacking.name}: {folder}/ links {missing}/, which its row's Links do not reach")
        for extra in sorted(named - linked):
            faults.append(f"{hacking.name}: {folder}/'s row's Links reach {extra}/, which it does not link")
        if "no Qt" in rows[folder][1] and any(qt_modules[target.name] for target in held):
            faults.append(f"{hacking.name}: {folder}/'s row says no Qt, but its targets use Qt")
    for folder, (named, cell) in sorted(rows.items()):
        if folder not in folders and cell:
            faults.append(f"{hacking.name}: {folder}/ has no target here, yet its row's Links say {cell}")
    return faults


def check(targets, texts, system_libraries, source, qt_headers):
    faults = []
    by_id = {target.id: target for target in targets}
    owner = {}
    for target in targets:
        for path in target.files:
            owner[path] = target
    libraries = {target.name: {target.name} | {by_id[i].name for i in target.links if i in by_id}
                 for target in targets}
    qt_modules = {target.name: {p.name for p in target.includes if p.parent == qt_headers} for target in targets}

    # A file as it is included: from the source root, or a generated one from its include folder.
    def shown(path):
        for root in (source, *{p for t in targets for p in t.includes}):
            if path.is_relative_to(root):
                return str(path.relative_to(root))
        return str(path)

    # One library to a folder; a program or module may stand beside the library it is made of.
    folders = {}
    for target in targets:
        folders.setdefault(target.folder, []).append(target)
    for folder, held in sorted(folders.items()):
        kept = [t.name for t in held if t.type == "STATIC_LIBRARY"]
        if len(kept) > 1:
            faults.append(f"{folder}/: holds {', '.join(sorted(kept))}; give each its folder")
    # Every file of a folder of ours is built by one of its targets, in subfolders too.
    for top in sorted({folder.split("/")[0] for folder in folders}):
        for path in sorted((source / top).rglob("*")):
            if path.suffix in (".h", ".cpp") and path.resolve() not in owner:
                faults.append(f"{path.relative_to(source)}: in no target")

    def resolve(name, target):
        for root in (source, *target.includes):
            candidate = (root / name).resolve()
            if candidate.is_file():
                return candidate
        return None

    # What each file of ours includes itself: headers of ours, and Qt modules.
    direct = {}
    for path, text in texts.items():
        target = owner[path]
        ours = []
        for name in OURS.findall(text):
            included = resolve(name, target)
            if included is None:
                if name.split("/")[0] in {t.folder.split("/")[0] for t in targets}:
                    faults.append(f"{shown(path)}: includes {name}, which does not exist")
            elif included not in owner:
                faults.append(f"{shown(path)}: includes {name}, which is in no target")
            else:
                ours.append(included)
        modules = set()
        for header in SYSTEM.findall(text):
            if re.match(r"Q[A-Za-z]*$", header):
                module = qt_module(header, qt_headers)
                if module is None:
                    faults.append(f"{shown(path)}: <{header}> is in no Qt module found in {qt_headers}")
                else:
                    modules.add(module)
        direct[path] = (ours, modules)

    # The Qt modules a file needs, through the headers of ours it includes as well.
    uses = {}

    def used(path, seen=()):
        if path not in uses:
            ours, modules = direct.get(path, ([], set()))
            found = set(modules)
            for included in ours:
                if included not in seen:
                    found |= used(included, seen + (path,))
            uses[path] = found
        return uses[path]

    edges = {folder: set() for folder in folders}
    for path, (ours, modules) in sorted(direct.items()):
        target = owner[path]
        for module in sorted(modules - qt_modules[target.name]):
            faults.append(f"{shown(path)}: includes Qt's {module}, which {target.name} does not link")
        for included in ours:
            other = owner[included]
            if other.folder != target.folder:
                edges[target.folder].add(other.folder)
            if other.name not in libraries[target.name]:
                faults.append(f"{shown(path)}: includes {shown(included)} of {other.name}, "
                              f"which {target.name} does not link")
                continue
            beyond = used(included) - qt_modules[target.name]
            if beyond:
                faults.append(f"{shown(path)}: includes {shown(included)}, which needs {', '.join(sorted(beyond))}")

    # Headers of the libraries outside Qt lie in the system's include folder, for which the code
    # model names no include folder: each such library is wrapped by the one folder that
    # includes its headers, and the others reach it through that folder's headers.
    # A header the system also keeps in a library's own folder (<curses.h> beside
    # <ncursesw/curses.h>) is that library's too.
    def library_of(header):
        if "/" in header:
            return header.split("/")[0] if header.split("/")[0] in system_libraries else None
        return next((library for library in sorted(system_libraries)
                     if (SYSTEM_HEADERS / library / header).is_file()), None)

    wrapping = {}
    for path, text in texts.items():
        for header in SYSTEM.findall(text):
            library = library_of(header)
            if library:
                wrapping.setdefault(library, set()).add(owner[path].folder)
    for library, wrappers in sorted(wrapping.items()):
        if len(wrappers) > 1:
            faults.append(f"<{library}/...> is included in {', '.join(f'{f}/' for f in sorted(wrappers))}: "
                          "one folder wraps each library")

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

    faults += table_faults(folders, by_id, qt_modules, source / "HACKING.md")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
