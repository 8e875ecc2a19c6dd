#!/usr/bin/env python3
"""Checks that each source folder is one layer and that includes point one way.

- Every folder under src/ lists its own .cpp files, and only them, in its sources.cmake, all in
  the one list of its layer (each layer is a library of its own, cmake/layers.cmake):
  platform/ in ZAV_PLATFORM_SOURCES, link/ in ZAV_LINK_SOURCES, the step folders in
  ZAV_STEP_SOURCES, cli/ in ZAV_CLI_SOURCES, platform/gui/ in ZAV_PLATFORM_GUI_SOURCES, the
  other gui/ folders in ZAV_GUI_SOURCES.
- A Qt-free file (outside gui/ folders and main.cpp) includes no Qt header and no header under a
  gui/ folder; zav3ctl's files neither.
- The program-wide values of the window (LinkIdle, the slot ranges, SectionTable, the forms)
  are named only by window code: a step gets them as arguments.
- Includes point down: gui -> steps (shell, sections, transfer, mod) -> link -> platform. The
  link includes no step, the platform neither the link nor a step.
- Window code includes no zav3ctl file, and the platform's window pieces (platform/gui) nothing
  above the platform. The manager's main.cpp is window code.
- Each subsystem's window code is a room of its own: sections/gui, transfer/gui and mod/gui
  include nothing of shell/gui (the main window) nor of one another's gui/; they reach the window
  through shell/main_window.h.
- A project header is a project header however it is written: "link/phone_link.h" and
  <link/phone_link.h> are both checked; a Qt header is one in either spelling (<QString>,
  <QtWidgets/QWidget>, <qstring.h>).

usage: check_layers.py SOURCE_DIR      (exits 2 when SOURCE_DIR has no src/ with sources in it)
"""
import pathlib
import re
import sys

STEPS = {"shell", "sections", "transfer", "mod"}
# What each Qt-free folder may include, besides itself and the standard library.
MAY_INCLUDE = {
    "platform": {"platform"},
    "bridge_protocol": {"bridge_protocol"},
    "link": {"link", "bridge_protocol", "platform"},
    "cli": {"cli", "link", "bridge_protocol", "platform"} | STEPS,
}
for step in STEPS:
    MAY_INCLUDE[step] = STEPS | {"link", "bridge_protocol", "platform"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
QT_HEADER = re.compile(r"^Q[A-Za-z]*$|^Qt[A-Za-z]*/|^q[a-z0-9_]*\.h$")
# What window code may include of the project, by the window folder it is in.
GUI_MAY_INCLUDE = {
    "platform": {"platform", "generated"},
}
GUI_MAY_NOT_INCLUDE = {"cli"}
# The gui/ folders that may include no other subsystem's gui/ folder but the platform's.
ROOMS = {"sections", "transfer", "mod"}
PROGRAM_WIDE = re.compile(
    r"\b(LinkIdle|FirstBig|BigSlots|FirstSmall|SmallSlots|SectionTable|Form1|PrefForm|"
    r"ExpertsForm|AboutBox|OKBottomDlg|ChosenFirmware)\b")
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')


# The list each folder appends to: its layer's.
LAYER_LISTS = {
    "platform": "ZAV_PLATFORM_SOURCES",
    "bridge_protocol": "ZAV_BRIDGE_FRAMES_SOURCES",
    "link": "ZAV_LINK_SOURCES",
    "cli": "ZAV_CLI_SOURCES",
    "platform/gui": "ZAV_PLATFORM_GUI_SOURCES",
}


def layer_list(src, folder):
    rel = folder.relative_to(src).as_posix()
    if rel in LAYER_LISTS:
        return LAYER_LISTS[rel]
    if rel.split("/")[0] == "cli":
        return "ZAV_CLI_SOURCES"
    if folder.name == "gui":
        return "ZAV_GUI_SOURCES"
    return "ZAV_STEP_SOURCES"


def source_list_problems(src, folder):
    rel = folder.relative_to(src.parent).as_posix()
    listing = folder / "sources.cmake"
    sources = sorted(p.name for p in folder.glob("*.cpp"))
    if not sources:
        return
    if not listing.is_file():
        yield f"{rel}: no sources.cmake"
        return
    text = listing.read_text()
    lists = set(re.findall(r"(?:list\(APPEND|set\()\s*(\w+)", text))
    if lists != {layer_list(src, folder)}:
        yield f"{rel}/sources.cmake: appends to {sorted(lists)}, not only {layer_list(src, folder)}"
    named = re.findall(r"(src/[\w/]+\.cpp)", text)
    for path in named:
        if pathlib.PurePosixPath(path).parent.as_posix() != rel:
            yield f"{rel}/sources.cmake: lists {path}, a file of another folder"
    listed = {pathlib.PurePosixPath(p).name for p in named}
    for name in sources:
        if name not in listed and not (folder.name == "cli" and name == "main.cpp"):
            yield f"{rel}/{name}: not listed in its folder's sources.cmake"


def project_folders(src):
    return {p.name for p in src.iterdir() if p.is_dir()}


def include_problems(src, path, folders):
    rel = path.relative_to(src)
    parts = rel.parts
    in_gui = "gui" in parts[:-1]
    folder = parts[0] if len(parts) > 1 else None
    text = path.read_text(errors="replace")
    includes = []
    for kind, name in INCLUDE.findall(text):
        target = pathlib.PurePosixPath(name)
        if kind == "<" and (len(target.parts) < 2 or target.parts[0] not in folders):
            if QT_HEADER.match(name) and not in_gui and folder is not None:
                yield f"src/{rel}: includes the Qt header <{name}>"
            continue
        includes.append((name, target))
    if in_gui or folder is None:
        yield from window_include_problems(rel, folder, includes)
        return
    for value in sorted(set(PROGRAM_WIDE.findall(STRING.sub('""', text)))):
        yield f"src/{rel}: names {value}, a value only the window may touch"
    for name, target in includes:
        if "gui" in target.parts[:-1]:
            yield f"src/{rel}: includes the window header \"{name}\""
            continue
        top = target.parts[0] if len(target.parts) > 1 else folder
        allowed = MAY_INCLUDE.get(folder)
        if allowed is not None and top not in allowed:
            yield f"src/{rel}: includes \"{name}\", a layer above it"


def window_include_problems(rel, folder, includes):
    """Window code (a gui/ folder, or main.cpp at the top) may include the layers below it."""
    for name, target in includes:
        if len(target.parts) < 2:
            continue  # a header of its own folder
        top = target.parts[0]
        if top in GUI_MAY_NOT_INCLUDE:
            yield f"src/{rel}: includes \"{name}\", a zav3ctl file"
        allowed = GUI_MAY_INCLUDE.get(folder)
        if allowed is not None and top not in allowed:
            yield f"src/{rel}: includes \"{name}\", a layer above the platform's window pieces"
        if folder in ROOMS and target.parts[1:2] == ("gui",) and top not in (folder, "platform"):
            yield f"src/{rel}: includes \"{name}\", the window code of another room"


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1]) / "src"
    files = sorted(list(src.rglob("*.cpp")) + list(src.rglob("*.h"))) if src.is_dir() else []
    if not files:
        # A wrong folder must not pass as a tree without problems.
        print(f"{src}: no sources to check", file=sys.stderr)
        return 2
    folders = project_folders(src)
    found = []
    for folder in sorted({p.parent for p in src.rglob("*.cpp")}):
        if folder != src:
            found.extend(source_list_problems(src, folder))
    for path in files:
        found.extend(include_problems(src, path, folders))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
