// `zav3ctl list --json` read by Python's json module, a parser that owes nothing to our writer:
// every line is one object with the documented fields in order and of the documented types, and
// names with quotes, backslashes, control characters and Cyrillic come through as they were.

#include "python_json_check.h"
#include "zav3ctl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Reads the lines on standard input; prints each object again in Python's own ASCII-only form,
// or the first fault it finds and ends with status 1.
const char* const LineChecker = R"PY(
FIELDS = [("group", int), ("slot", int), ("probed", bool), ("error", (int, type(None))),
          ("kind", str), ("caption", str), ("size", (int, type(None))),
          ("formatWord", (int, type(None))), ("fw", (str, type(None)))]

for number, obj in objects(FIELDS, empty_allowed=False):
    for text in (obj["kind"], obj["caption"], obj["fw"] or ""):
        try:
            text.encode("utf-8")
        except UnicodeEncodeError:
            fail(number, "%r is not Unicode text" % text)
    if (obj["size"] is None) == obj["probed"]:
        fail(number, "size %r when probed is %r" % (obj["size"], obj["probed"]))
    if (obj["formatWord"] is None) != (obj["fw"] is None) or \
       (obj["formatWord"] is not None and obj["kind"] != "Program"):
        fail(number, "formatWord and fw on a %s" % obj["kind"])
    print(json.dumps(obj, ensure_ascii=True, separators=(",", ":")))
)PY";

// A UFIF 2.1 program whose 16-byte name field holds the given Windows-1251 bytes.
std::vector<std::uint8_t> programNamed(const std::string& name) {
    std::vector<std::uint8_t> bytes(4096, 0x46);
    const std::uint8_t formatWord[] = {0x00, 0x00, 0x01, 0x20};
    std::copy(std::begin(formatWord), std::end(formatWord), bytes.begin());
    std::fill_n(bytes.begin() + 4, 16, 0);
    std::copy(name.begin(), name.end(), bytes.begin() + 4);
    return bytes;
}

// A ringer (a first word of zero) whose name is the given UTF-16 units.
std::vector<std::uint8_t> ringerNamed(const std::u16string& name) {
    std::vector<std::uint8_t> bytes(2048, 0);
    for (std::size_t i = 0; i < name.size(); ++i) {
        bytes[4 + 2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
        bytes[5 + 2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    return bytes;
}

TEST_F(Zav3ctl, JsonLinesParseWithTheirNamesIntact) {
    // Quote, backslash, control characters, DEL, Cyrillic "Яж" and 0x98, which has no character.
    writeBytes(memory / "18-11.bin", programNamed("A\"B\\C\x01\t\n\x1F\x7F\xDF\xE6\x98Z"));
    // "Звон", a bell outside the BMP (a surrogate pair), a lone surrogate, a quote.
    writeBytes(memory / "18-16.bin", ringerNamed(u"\u0417\u0432\u043e\u043d \xD83D\xDD14\xD800\""));
    const Outcome listed = run({"list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;

    const Parsed parsed = parseWithPython(temp, LineChecker, listed.out);
    ASSERT_EQ(parsed.status, 0) << parsed.lines;
    EXPECT_EQ(std::count(parsed.lines.begin(), parsed.lines.end(), '\n'), 21 + 5)
        << "one line for each watched slot";
    EXPECT_TRUE(has(parsed.lines, R"({"group":18,"slot":11,"probed":true,"error":null,)"
                                  R"("kind":"Program",)"
                                  R"("caption":"A\"B\\C\u0001\t\n\u001f\u007f\u042f\u0436\ufffdZ",)"
                                  R"("size":4096,"formatWord":536936448,"fw":"UFIF 2.1"})"))
        << parsed.lines;
    EXPECT_TRUE(has(parsed.lines, R"({"group":18,"slot":16,"probed":true,"error":null,)"
                                  R"("kind":"Other","caption":"10 sec ringer: )"
                                  R"(\u0417\u0432\u043e\u043d \ud83d\udd14\ufffd\"",)"
                                  R"("size":2048,"formatWord":null,"fw":null})"))
        << parsed.lines;
    EXPECT_TRUE(has(parsed.lines, R"({"group":18,"slot":18,"probed":true,"error":null,)"
                                  R"("kind":"Empty","caption":"< Empty >","size":0,)"
                                  R"("formatWord":null,"fw":null})"))
        << parsed.lines;
}

TEST_F(Zav3ctl, JsonLinesOfAFailedProbeParse) {
    // The fourth call, the size of 18-10, fails: the rest of its range goes unprobed.
    recording_link::failCallAt(3);
    const Outcome listed = run({"list", "--json", "--big", "9-12", "--small", "10-10"});
    recording_link::failCallAt(-1);
    EXPECT_EQ(listed.status, 1);

    const Parsed parsed = parseWithPython(temp, LineChecker, listed.out);
    ASSERT_EQ(parsed.status, 0) << parsed.lines;
    EXPECT_TRUE(has(parsed.lines, R"({"group":18,"slot":10,"probed":false,"error":-7,)"
                                  R"("kind":"Failed","caption":"","size":null,)"
                                  R"("formatWord":null,"fw":null})"))
        << parsed.lines;
    EXPECT_TRUE(has(parsed.lines, R"({"group":18,"slot":11,"probed":false,"error":null,)"
                                  R"("kind":"Unknown","caption":"","size":null,)"
                                  R"("formatWord":null,"fw":null})"))
        << parsed.lines;
}

TEST_F(Zav3ctl, TheJsonCheckerRefusesWhatIsNotJson) {
    // The checker itself finds faults, so its passing above means something.
    expectCheckerFindsEachFault(
        temp, LineChecker,
        {
            "{\"group\":18}\n",
            "{\"group\":18,\"slot\":9,\"probed\":true,\"error\":null,\"kind\":\"Empty\","
            "\"caption\":\"a\x01\",\"size\":0,\"formatWord\":null,\"fw\":null}\n",
            "{\"group\":18,\"slot\":9,\"probed\":true,\"error\":null,\"kind\":\"Empty\","
            "\"caption\":\"\xD0\",\"size\":0,\"formatWord\":null,\"fw\":null}\n",
            "{\"group\":18,\"slot\":9,\"probed\":1,\"error\":null,\"kind\":\"Empty\","
            "\"caption\":\"\",\"size\":0,\"formatWord\":null,\"fw\":null}\n",
        });
}

} // namespace
