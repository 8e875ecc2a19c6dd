#!/usr/bin/env python3
"""Runs check_layers.py on small trees: a clean one passes, one with a single fault of each kind
fails and names every fault, and a folder with no sources is an error, not a pass.

usage: check_layers_test.py PATH_TO_check_layers.py
"""
import pathlib
import subprocess
import sys
import tempfile

CLEAN = {
    "src/main.cpp": '#include "shell/gui/main_form.h"\n#include <QApplication>\n',
    "src/platform/sources.cmake": "list(APPEND ZAV_PLATFORM_SOURCES src/platform/file_io.cpp)\n",
    "src/platform/file_io.cpp": '#include "platform/file_io.h"\n#include <string>\n',
    "src/platform/file_io.h": "#include <sys/stat.h>\n",
    "src/platform/gui/sources.cmake": "list(APPEND ZAV_PLATFORM_GUI_SOURCES src/platform/gui/grid.cpp)\n",
    "src/platform/gui/grid.cpp": '#include "platform/file_io.h"\n#include <QWidget>\n',
    "src/link/sources.cmake": "list(APPEND ZAV_LINK_SOURCES src/link/phone_link.cpp)\n",
    "src/link/phone_link.cpp": '#include <platform/file_io.h>\n#include "phone_link.h"\n',
    "src/sections/sources.cmake": "list(APPEND ZAV_STEP_SOURCES src/sections/probe.cpp)\n",
    "src/sections/probe.cpp": '#include "link/phone_link.h"\n// "LinkIdle" in a text is no use\n'
                              'const char* t = "LinkIdle";\n',
    "src/sections/gui/sources.cmake": "list(APPEND ZAV_GUI_SOURCES src/sections/gui/refresh.cpp)\n",
    "src/sections/gui/refresh.cpp": '#include "platform/gui/grid.h"\n#include "sections/probe.h"\n'
                                    "bool LinkIdle;\n",
    "src/shell/gui/sources.cmake": "list(APPEND ZAV_GUI_SOURCES src/shell/gui/main_form.cpp)\n",
    "src/shell/gui/main_form.cpp": '#include "platform/gui/grid.h"\n',
    "src/cli/sources.cmake": "list(APPEND ZAV_CLI_SOURCES src/cli/run.cpp)\n",
    "src/cli/run.cpp": '#include "sections/probe.h"\n',
    "src/cli/main.cpp": '#include "cli/run.h"\n',
}

# One fault of each kind, and the line that must name it.
FAULTS = [
    ({"src/link/bad_qt.h": "#include <QString>\n"},
     "src/link/bad_qt.h: includes the Qt header <QString>"),
    ({"src/link/bad_qt_old.h": "#include <qstring.h>\n"},
     "src/link/bad_qt_old.h: includes the Qt header <qstring.h>"),
    ({"src/sections/bad_window.h": '#include "sections/gui/refresh.h"\n'},
     'src/sections/bad_window.h: includes the window header "sections/gui/refresh.h"'),
    ({"src/link/bad_up.h": '#include "sections/probe.h"\n'},
     'src/link/bad_up.h: includes "sections/probe.h", a layer above it'),
    ({"src/platform/bad_angle.h": "#include <link/phone_link.h>\n"},
     'src/platform/bad_angle.h: includes "link/phone_link.h", a layer above it'),
    ({"src/transfer/bad_value.h": "extern int FirstBig;\n"},
     "src/transfer/bad_value.h: names FirstBig, a value only the window may touch"),
    ({"src/sections/gui/bad_cli.h": '#include "cli/run.h"\n'},
     'src/sections/gui/bad_cli.h: includes "cli/run.h", a zav3ctl file'),
    ({"src/platform/gui/bad_up.h": '#include "shell/gui/main_form.h"\n'},
     'src/platform/gui/bad_up.h: includes "shell/gui/main_form.h", a layer above the platform\'s '
     "window pieces"),
    ({"src/transfer/gui/bad_room.h": '#include "shell/gui/main_form.h"\n'},
     'src/transfer/gui/bad_room.h: includes "shell/gui/main_form.h", the window code of another '
     "room"),
    ({"src/bad_main.cpp": "#include <cli/run.h>\n"},
     'src/bad_main.cpp: includes "cli/run.h", a zav3ctl file'),
    ({"src/link/unlisted.cpp": ""},
     "src/link/unlisted.cpp: not listed in its folder's sources.cmake"),
    ({"src/mod/steps.cpp": ""},
     "src/mod: no sources.cmake"),
    ({"src/shell/sources.cmake": "list(APPEND ZAV_GUI_SOURCES src/shell/keys.cpp)\n",
      "src/shell/keys.cpp": ""},
     "src/shell/sources.cmake: appends to ['ZAV_GUI_SOURCES'], not only ZAV_STEP_SOURCES"),
    ({"src/transfer/sources.cmake": "list(APPEND ZAV_STEP_SOURCES src/transfer/a.cpp "
                                    "src/link/phone_link.cpp)\n",
      "src/transfer/a.cpp": ""},
     "src/transfer/sources.cmake: lists src/link/phone_link.cpp, a file of another folder"),
]


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(checker, root):
    done = subprocess.run([sys.executable, checker, str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


def main():
    checker = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as temp:
        clean = pathlib.Path(temp, "clean")
        write_tree(clean, CLEAN)
        status, lines = run(checker, clean)
        if status != 0 or lines:
            failures.append(f"the clean tree fails ({status}): {lines}")

        faulty = pathlib.Path(temp, "faulty")
        write_tree(faulty, CLEAN)
        for files, _ in FAULTS:
            write_tree(faulty, files)
        status, lines = run(checker, faulty)
        if status != 1:
            failures.append(f"the faulty tree exits {status}, not 1")
        for _, expected in FAULTS:
            if expected not in lines:
                failures.append(f"not reported: {expected}")
        extra = set(lines) - {expected for _, expected in FAULTS}
        if extra:
            failures.append(f"reported, but no fault: {sorted(extra)}")

        for empty in (pathlib.Path(temp, "nothing"), pathlib.Path(temp, "clean", "src")):
            empty.mkdir(exist_ok=True)
            status, _ = run(checker, empty)
            if status != 2:
                failures.append(f"{empty.name}: a folder with no sources exits {status}, not 2")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
