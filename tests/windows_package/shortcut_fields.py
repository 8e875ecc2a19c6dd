#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) starts and where: its target, working folder and
arguments, one "name=value" line each, read from the file as Windows' shell reads it, so a test
sees what the Start menu will do.

usage: shortcut_fields.py FILE.lnk
"""
import struct
import sys

HEADER_SIZE = 0x4C
HAS_TARGET_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80


class BadShortcut(Exception):
    pass


def take(data, offset, size):
    if offset < 0 or offset + size > len(data):
        raise BadShortcut(f"ends at byte {len(data)}, {size} more needed at {offset}")
    return data[offset:offset + size]


def c_string(data, offset, unicode):
    """A NUL-ended string at offset: 8-bit (the system's code page) or UTF-16LE."""
    if unicode:
        end = offset
        while take(data, end, 2) != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    end = data.find(b"\0", offset)
    if end < 0:
        raise BadShortcut(f"string at {offset} has no end")
    return data[offset:end].decode("cp1252")


def target_path(info):
    """The local path in a LinkInfo block, the Unicode one when it is there."""
    header_size, flags = struct.unpack_from("<II", info, 4)
    if not flags & 1:  # VolumeIDAndLocalBasePath
        return ""
    if header_size >= 0x24:
        (offset,) = struct.unpack_from("<I", take(info, 0x1C, 4))
        return c_string(info, offset, unicode=True)
    (offset,) = struct.unpack_from("<I", take(info, 0x10, 4))
    return c_string(info, offset, unicode=False)


def fields(data):
    if struct.unpack_from("<I", take(data, 0, 4))[0] != HEADER_SIZE:
        raise BadShortcut("not a shell link: its header size is wrong")
    (flags,) = struct.unpack_from("<I", take(data, 20, 4))
    offset = HEADER_SIZE
    if flags & HAS_TARGET_ID_LIST:
        (size,) = struct.unpack_from("<H", take(data, offset, 2))
        offset += 2 + size
    result = {"target": ""}
    if flags & HAS_LINK_INFO:
        (size,) = struct.unpack_from("<I", take(data, offset, 4))
        result["target"] = target_path(take(data, offset, size))
        offset += size
    unicode = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative_path"),
                       (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                       (HAS_ICON_LOCATION, "icon")):
        if not flags & flag:
            continue
        (count,) = struct.unpack_from("<H", take(data, offset, 2))
        width = 2 if unicode else 1
        text = take(data, offset + 2, count * width)
        result[name] = text.decode("utf-16-le" if unicode else "cp1252")
        offset += 2 + count * width
    return result


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], "rb") as file:
            found = fields(file.read())
    except (OSError, BadShortcut, struct.error, UnicodeDecodeError) as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        return 1
    for name, value in found.items():
        print(f"{name}={value}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
