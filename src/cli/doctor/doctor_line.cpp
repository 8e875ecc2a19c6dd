/*
 * Builds the three kinds of doctor step and prints them: a marked line of text, each detail
 * indented beneath it, and the fix last when there is one.
 */
#include "cli/doctor/doctor_line.h"

DoctorLine fineLine(std::string text) {
    return {Verdict::Fine, std::move(text), {}, {}, false};
}

DoctorLine wrongLine(std::string text, std::string fix, bool endsWalk) {
    return {Verdict::Wrong, std::move(text), {}, std::move(fix), endsWalk};
}

DoctorLine notNeededLine(std::string text) {
    return {Verdict::NotNeeded, std::move(text), {}, {}, false};
}

void printDoctorLine(std::ostream& out, const DoctorLine& line) {
    // Each mark is padded to six characters so that the texts of all steps line up.
    const char* mark = line.verdict == Verdict::Fine    ? "ok    "
                       : line.verdict == Verdict::Wrong ? "FAIL  "
                                                        : "--    ";
    out << mark << line.text << "\n";
    for (const std::string& detail : line.details)
        out << "        " << detail << "\n";
    if (!line.fix.empty())
        out << "      fix: " << line.fix << "\n";
}
