// `zav3ctl history` and `history --json` read back by Python, a parser that owes nothing to our
// writer: one object a line with the documented fields in order and of their types, numbered
// from the newest, each naming a file that Python opens by the decoded name and finds holding
// exactly the size and SHA-256 the line gives; the state folder's name carries quotes,
// backslashes, a control character and a bidirectional override through the escaping.

#include "python_json_check.h"
#include "zav3ctl_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the lines on standard input; prints, for each object, its number, command, section and
// size, or the first fault it finds and ends with status 1.
const char* const HistoryChecker = R"PY(
import hashlib, re

FIELDS = [("number", int), ("when", str), ("command", str), ("group", int), ("slot", int),
          ("size", int), ("sha256", str), ("file", str), ("after", str), ("link", str),
          ("undone", bool), ("missing", bool)]

for number, obj in objects(FIELDS, empty_allowed=True):
    if obj["number"] != number:
        fail(number, "numbered %d" % obj["number"])
    if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", obj["when"]):
        fail(number, "when is %r" % obj["when"])
    if obj["command"] not in ("write", "erase", "convert", "restore", "undo", "recovered"):
        fail(number, "command is %r" % obj["command"])
    if not (0 <= obj["group"] <= 255 and 0 <= obj["slot"] <= 255):
        fail(number, "section %d-%d" % (obj["group"], obj["slot"]))
    try:
        with open(obj["file"], "rb") as kept:
            content = kept.read()
    except OSError as error:
        fail(number, "its file: %s" % error)
    if len(content) != obj["size"] or hashlib.sha256(content).hexdigest() != obj["sha256"]:
        fail(number, "its file holds other bytes")
    print("%d %s %d-%d %d" % (obj["number"], obj["command"], obj["group"], obj["slot"],
                              obj["size"]))
)PY";

TEST_F(Zav3ctl, HistoryListsNewestFirstAndItsJsonParses) {
    // A quote, a backslash, a tab, ESC and U+202E in the state folder's name.
    const fs::path state = temp.path() / "st\"a\\te\t\x1b\xE2\x80\xAE";
    ScopedEnvironment stateHome("XDG_STATE_HOME", state.c_str());
    writeBytes(temp.path() / "program.prg", section("18-10.bin"));
    ASSERT_EQ(run({"write", "18-18", temp.file("program.prg")}).status, 0);
    ASSERT_EQ(run({"erase", "2-12"}).status, 0);
    ASSERT_EQ(run({"undo", "--yes"}).status, 0);

    const Outcome listed = run({"history"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.calls, Calls{}) << "the history needs no phone";
    ASSERT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
    EXPECT_EQ(listed.out.substr(0, 5), "  1  ");
    EXPECT_NE(listed.out.find("  undo     2-12         0\n  2  "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("  erase    2-12       960  (undone)\n  3  "), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("  write    18-18        0\n"), std::string::npos) << listed.out;

    const Outcome json = run({"history", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << "escaped as \\u001b";
    EXPECT_EQ(json.out.find("\xE2\x80\xAE"), std::string::npos) << "escaped as \\u202e";
    const Parsed parsed = parseWithPython(temp, HistoryChecker, json.out);
    ASSERT_EQ(parsed.status, 0) << parsed.lines << json.out;
    EXPECT_EQ(parsed.lines, "1 undo 2-12 0\n2 erase 2-12 960\n3 write 18-18 0\n");

    // The checker finds faults, so its passing means something.
    expectCheckerFindsEachFault(
        temp, HistoryChecker,
        {
            "{\"number\":1}\n",
            "{\"number\":1,\"when\":\"2026-12-12T10:03:04Z\",\"command\":\"write\",\"group\":18,"
            "\"slot\":9,\"size\":1,\"sha256\":\"00\",\"file\":\"/nonexistent\",\"after\":\"?\","
            "\"link\":\"?\",\"undone\":false,\"missing\":true}\n",
        });
}

} // namespace
