#!/usr/bin/env python3
"""Checks that each source folder is one layer and that includes point one way.

- Every folder under src/ lists its own .cpp files, and only them, in its sources.cmake, all in
  the one list of its layer: the Qt-free folders in ZAV_CORE_SOURCES, the gui/ folders in
  ZAV_GUI_SOURCES, cli/ in ZAV_CLI_SOURCES.
- A Qt-free file (outside gui/ folders and main.cpp) includes no Qt header and no header under a
  gui/ folder; zav3ctl's files neither.
- The program-wide values of the window (LinkIdle, the slot ranges, SectionTable, the forms)
  are named only by window code: a step gets them as arguments.
- Includes point down: gui -> steps (shell, sections, transfer, mod) -> link -> platform. The
  link includes no step, the platform neither the link nor a step.
- Each subsystem's window code is a room of its own: sections/gui, transfer/gui and mod/gui
  include nothing of shell/gui (the main window) nor of one another's gui/, and platform/gui
  none of them; they reach the window through platform/gui/main_window.h.

usage: check_layers.py SOURCE_DIR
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
QT_HEADER = re.compile(r"^Q[A-Za-z]*$|^Qt[A-Za-z]*/")
PROGRAM_WIDE = re.compile(
    r"\b(LinkIdle|FirstBig|BigSlots|FirstSmall|SmallSlots|SectionTable|Form1|PrefForm|"
    r"ExpertsForm|AboutBox|OKBottomDlg|ChosenFirmware)\b")
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')


# The list each folder appends to, when it is not zav_core's.
OWN_LISTS = {
    "gui": "ZAV_GUI_SOURCES",
    "cli": "ZAV_CLI_SOURCES",
    "bridge_protocol": "ZAV_BRIDGE_FRAMES_SOURCES",
}


def layer_list(folder):
    return OWN_LISTS.get(folder.name, "ZAV_CORE_SOURCES")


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
    if lists != {layer_list(folder)}:
        yield f"{rel}/sources.cmake: appends to {sorted(lists)}, not only {layer_list(folder)}"
    named = re.findall(r"(src/[\w/]+\.cpp)", text)
    for path in named:
        if pathlib.PurePosixPath(path).parent.as_posix() != rel:
            yield f"{rel}/sources.cmake: lists {path}, a file of another folder"
    listed = {pathlib.PurePosixPath(p).name for p in named}
    for name in sources:
        if name not in listed and not (folder.name == "cli" and name == "main.cpp"):
            yield f"{rel}/{name}: not listed in its folder's sources.cmake"


# The gui/ folders that may include no other subsystem's gui/ folder.
ROOMS = {"platform", "sections", "transfer", "mod"}


def room_problems(rel, folder, text):
    for kind, name in INCLUDE.findall(text):
        target = pathlib.PurePosixPath(name)
        if kind == '"' and target.parts[1:2] == ("gui",) and target.parts[0] != folder:
            if target.parts[0] != "platform":
                yield f"src/{rel}: includes \"{name}\", the window code of another room"


def include_problems(src, path):
    rel = path.relative_to(src)
    parts = rel.parts
    in_gui = "gui" in parts[:-1]
    folder = parts[0] if len(parts) > 1 else None
    text = path.read_text(errors="replace")
    if in_gui and folder in ROOMS:
        yield from room_problems(rel, folder, text)
    if in_gui or folder is None:
        return  # window code and main.cpp may include anything below them
    for value in sorted(set(PROGRAM_WIDE.findall(STRING.sub('""', text)))):
        yield f"src/{rel}: names {value}, a value only the window may touch"
    for kind, name in INCLUDE.findall(text):
        if kind == "<":
            if QT_HEADER.match(name):
                yield f"src/{rel}: includes the Qt header <{name}>"
            continue
        target = pathlib.PurePosixPath(name)
        if "gui" in target.parts[:-1]:
            yield f"src/{rel}: includes the window header \"{name}\""
            continue
        top = target.parts[0] if len(target.parts) > 1 else folder
        allowed = MAY_INCLUDE.get(folder)
        if allowed is not None and top not in allowed:
            yield f"src/{rel}: includes \"{name}\", a layer above it"


def main():
    src = pathlib.Path(sys.argv[1]) / "src"
    found = []
    for folder in sorted({p.parent for p in src.rglob("*.cpp")}):
        if folder != src:
            found.extend(source_list_problems(src, folder))
    for path in sorted(list(src.rglob("*.cpp")) + list(src.rglob("*.h"))):
        found.extend(include_problems(src, path))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
