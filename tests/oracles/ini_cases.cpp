/*
 * Builds the shared table of INI cases and runs it through any ProfileFunctions, turning each case
 * into a text transcript. runIniCases creates each case's file with setUp and feeds its steps to
 * runSteps. It then appends the file's final bytes, escaped, so two implementations can be
 * compared by their text alone. caseTranscript cuts one case's lines back out of a whole
 * transcript by its "case NAME" header.
 */
#include "ini_cases.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A read step; its value stays empty and runSteps ignores it.
IniStep read(std::string section, std::string key) {
    return {false, std::move(section), std::move(key), {}};
}

IniStep write(std::string section, std::string key, std::string value) {
    return {true, std::move(section), std::move(key), std::move(value)};
}

// Line ends and blanks shown, so that a transcript tells CRLF from LF.
std::string escaped(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        // Cast so bytes from 0x80 up compare as 128 to 255 rather than as negative chars.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (byte < 0x20 || byte >= 0x7F) {
            // Room for the four characters of \xNN and the terminator; byte 0xE9, for example,
            // becomes \xE9.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(byte));
            out += hex;
        } else
            out += c;
    }
    return out;
}

std::optional<std::string> fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened, such as one never created, reads as nothing, which runIniCases
    // prints as "(no file)".
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void setUp(const fs::path& file, const IniCase& c) {
    // No content means the case starts with no file at all.
    if (!c.content)
        return;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the write permission is taken away.
    std::ofstream(file, std::ios::binary) << *c.content;
    // All three write bits are removed, so the file is read-only for its owner too.
    if (c.readOnly)
        fs::permissions(file,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
}

// Writes one line per step, in table order, since later reads depend on earlier writes: e.g. read
// [Manager] Key: "1" or write [Manager] Key=2: done; a missing value prints (none).
std::string runSteps(const std::string& file, const IniCase& c, ProfileFunctions& profile) {
    std::string transcript;
    for (const IniStep& step : c.steps) {
        const std::string where = "[" + step.section + "] " + step.key;
        if (step.write) {
            const bool written = profile.write(file, step.section, step.key, step.value);
            transcript += "write " + where + "=" + escaped(step.value) + ": " +
                          (written ? "done" : "failed") + "\n";
        } else {
            const auto value = profile.read(file, step.section, step.key);
            transcript += "read " + where + ": " +
                          (value ? "\"" + escaped(*value) + "\"" : std::string("(none)")) + "\n";
        }
    }
    return transcript;
}

} // namespace

const std::vector<IniCase>& iniCases() {
    // Built once on first call; each case's steps run in order against the same file.
    static const std::vector<IniCase> cases = {
        {"case_of_names",
         "[Manager]\r\nCOM-Port=3\r\n",
         false,
         {read("manager", "com-port"), read("MANAGER", "COM-PORT"),
          write("mAnAgEr", "Com-Port", "5"), read("Manager", "COM-Port")}},
        {"missing_file",
         std::nullopt,
         false,
         {read("Manager", "Key"), write("Manager", "Key", "1"), read("Manager", "Key")}},
        {"missing_section",
         "[Other]\r\nKey=1\r\n",
         false,
         {read("Manager", "Key"), write("Manager", "Key", "2"), read("Other", "Key"),
          read("Manager", "Key")}},
        {"missing_key",
         "[Manager]\r\nA=1\r\n\r\n[Other]\r\nB=2\r\n",
         false,
         {read("Manager", "B"), write("Manager", "B", "3"), read("Manager", "B"),
          read("Other", "B")}},
        {"duplicate_keys",
         "[Manager]\r\nKey=first\r\nKey=second\r\n",
         false,
         {read("Manager", "Key"), write("Manager", "Key", "third"), read("Manager", "Key")}},
        {"duplicate_sections",
         "[Manager]\r\nA=1\r\n[Other]\r\nX=0\r\n[Manager]\r\nA=2\r\nB=3\r\n",
         false,
         {read("Manager", "A"), read("Manager", "B"), write("Manager", "C", "4"),
          read("Manager", "C")}},
        {"lf_line_ends",
         "[Manager]\nA=1\nB=2\n[Other]\nC=3\n",
         false,
         {read("Manager", "B"), read("Other", "C"), write("Manager", "A", "9"),
          read("Manager", "A"), read("Other", "C")}},
        {"no_last_line_end",
         "[Manager]\r\nA=1",
         false,
         {read("Manager", "A"), write("Manager", "B", "2"), read("Manager", "A"),
          read("Manager", "B")}},
        {"blanks",
         "[ Manager ]\r\n  Key  =  a value with blanks  \r\n\tTab\t=\tx y\t\r\n",
         false,
         {read("Manager", "Key"), read("Manager", "Tab"), write("Manager", "Key", "new value"),
          read("Manager", "Key"), write("Manager", "Padded", "  inner  "),
          read("Manager", "Padded")}},
        {"comments",
         "; settings\r\n[Manager]\r\n;Key=commented out\r\nnot a key\r\nKey=1\r\n",
         false,
         {read("Manager", "Key"), write("Manager", "Key", "2"), read("Manager", "Key")}},
        {"empty_values",
         "[Manager]\r\nEmpty=\r\nEquals=a=b\r\n",
         false,
         {read("Manager", "Empty"), read("Manager", "Equals"), write("Manager", "Empty", ""),
          read("Manager", "Empty")}},
        {"quoted_values",
         "[Manager]\r\nQuoted=\"in quotes\"\r\nHalf=\"open\r\n",
         false,
         {read("Manager", "Quoted"), read("Manager", "Half")}},
        {"read_only",
         "[Manager]\r\nA=1\r\n",
         true,
         {read("Manager", "A"), write("Manager", "A", "2"), write("Manager", "B", "3"),
          read("Manager", "A"), read("Manager", "B")}},
    };
    return cases;
}

std::string runIniCases(const fs::path& folder, ProfileFunctions& profile) {
    std::string transcript;
    for (const IniCase& c : iniCases()) {
        // One file per case, so no case sees another's writes.
        const fs::path file = folder / (c.name + ".ini");
        setUp(file, c);
        transcript += "case " + c.name + "\n" + runSteps(file.string(), c, profile);
        const auto bytes = fileBytes(file);
        transcript += bytes ? "file: " + escaped(*bytes) + "\n" : std::string("(no file)\n");
        std::error_code ignored;
        // Gives the owner write access back so read_only leaves no read-only file; the error_code
        // overload keeps a never-created file from throwing.
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    return transcript;
}

std::string caseTranscript(const std::string& transcript, const std::string& name) {
    const std::string start = "case " + name + "\n";
    // Empty when the name has no header in the transcript, as when the Windows program failed and
    // only its error text came back.
    const std::size_t at = transcript.find(start);
    if (at == std::string::npos)
        return "";
    const std::size_t end = transcript.find("\ncase ", at);
    // The + 1 keeps the newline that ends the case's last line: for "case a\nread...\ncase b\n",
    // case a ends just before "case b". The last case runs to the end of the text.
    return transcript.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}
