#pragma once

#include <ostream>
#include <string>
#include <vector>

// One step of the chain that `zav3ctl doctor` walks to the phone, as it prints it: a verdict,
// one line saying what it found, then any lines that belong to it (the places tried, the fix).
enum class Verdict { Fine, Wrong, NotNeeded };

struct DoctorLine {
    Verdict verdict = Verdict::Fine;
    std::string text;
    std::vector<std::string> details;
    std::string fix; // what to do about it, when it is wrong

    // Whether the walk can go on past this step: a missing piece the later steps stand on ends
    // it (there is no bridge to start without Wine, for one).
    bool endsWalk = false;
};

DoctorLine fineLine(std::string text);
DoctorLine wrongLine(std::string text, std::string fix, bool endsWalk = false);
DoctorLine notNeededLine(std::string text);

// "ok    text", "FAIL  text", "--    text", then the details and "fix: ..." indented below.
void printDoctorLine(std::ostream& out, const DoctorLine& line);
