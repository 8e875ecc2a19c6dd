/*
 * Reads and writes the history journal, a text file of tab-separated lines with one line per saved
 * section, and the names of the files that hold those sections. parseJournal turns lines into
 * HistoryEntry values and keeps any line it cannot read verbatim, with a numbered problem.
 * journalLines writes back the header, then those damaged lines, then the entries. Lines come in
 * two shapes, the current ten fields or an earlier six, and earlier entries are written back in
 * six. Times are whole seconds since 1970 in UTC, converted by hand.
 */
#include "cli/history/history_journal.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/number_text.h"
#include "cli/tab_fields.h"
#include "platform/sha256.h"
#include "shell/command_texts.h"

#include <algorithm>
#include <cstdio>

namespace {

// journalLines puts these two lines first; parseJournal skips them like any other line that starts
// with #.
constexpr const char* Header[] = {
    "# zav3ctl history: what each section held before a command changed it, oldest first",
    "# when\tcommand\tstep\tundoes\tsection\tsize\tsha256\tfile\tafter\tlink"};

constexpr const char* Commands[] = {"write",   "erase", "convert",
                                    "restore", "undo",  RecoveredCommand};

constexpr std::int64_t SecondsPerDay = 86400;

bool digitsAt(const std::string& text, std::size_t at, std::size_t count) {
    // The bounds are tested before any character is read, so a short text fails instead of reading
    // past its end.
    if (at + count > text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int numberAt(const std::string& text, std::size_t at, std::size_t count) {
    // Each caller checks the digits with digitsAt first, so stoi gets digits only and cannot
    // throw.
    return std::stoi(text.substr(at, count));
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls last in its year.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Day of the shifted year, with March 1 as 0: for January 1, month + 9 = 10, and (153 * 10 +
    // 2) / 5 = 306.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Worked through for 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
    // 134685 + 92 - 3 + 306 = 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    // shiftedMonth counts from March as 0, so 10 and 11 are January and February, and the year
    // below gains one for them.
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The parts of a time in UTC, the year kept within four digits.
struct UtcParts {
    CivilDate date;
    int hour;
    int minute;
    int second;
};

UtcParts utcParts(std::int64_t time) {
    constexpr std::int64_t Latest = 253402300799; // 9999-12-31T23:59:59Z
    // Clamped so that a negative time reads as 1970-01-01T00:00:00Z and no year passes four
    // digits, which keeps every %04d field at a fixed width.
    time = std::clamp<std::int64_t>(time, 0, Latest);
    const std::int64_t days = time / SecondsPerDay;
    const auto ofDay = static_cast<int>(time % SecondsPerDay);
    return {civilFromDays(days), ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
}

std::string trimmed(const std::string& text) {
    // Only spaces and tabs count as blanks; a field made of nothing else becomes empty.
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos)
        return {};
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// A line's fields: parted by tabs. When spaces are taken (the repair), blanks around a field are
// dropped, and a line without a tab (an editor turned them into spaces) is parted at runs of
// blanks, the link, which has blanks of its own, being all that follows the ninth field.
std::vector<std::string> lineFields(const std::string& line, bool spacesTaken) {
    std::vector<std::string> fields = tabFields(line);
    if (!spacesTaken)
        return fields;
    // When any tab is present, the tab split stands and each field is only trimmed, so a stray
    // space cannot split a field.
    if (line.find('\t') != std::string::npos) {
        for (std::string& field : fields)
            field = trimmed(field);
        return fields;
    }
    fields.clear();
    std::size_t at = 0;
    // Takes up to nine words, skipping runs of spaces; for nine words followed by "port on desk",
    // the tenth field is "port on desk" with its inner spaces kept.
    while (fields.size() < 9) {
        const std::size_t from = line.find_first_not_of(' ', at);
        // A line with fewer than nine words returns as it stands: six words read as the earlier
        // shape, and any other count is reported by parseJournalLine.
        if (from == std::string::npos)
            return fields;
        // find gives npos after the last word; min turns that into the end of the line, so substr
        // and the next search stay in range.
        at = std::min(line.find(' ', from), line.size());
        fields.push_back(line.substr(from, at - from));
    }
    if (const std::string rest = trimmed(line.substr(at)); !rest.empty())
        fields.push_back(rest);
    return fields;
}

constexpr int MostStep = 2000000000;

std::string textOfStep(std::int64_t step) {
    return std::to_string(step);
}

} // namespace

SectionState stateOf(const std::vector<std::uint8_t>& bytes) {
    // No bytes is taken as an erased section, with size 0 and no digest.
    if (bytes.empty())
        return {SectionState::Known::Empty, 0, {}};
    return {SectionState::Known::Bytes, static_cast<int>(bytes.size()),
            sha256Hex(bytes.data(), bytes.size())};
}

std::string sectionStateText(const SectionState& state) {
    switch (state.known) {
    case SectionState::Known::Empty:
        return "erased";
    case SectionState::Known::Bytes:
        return std::to_string(state.size) + ":" + state.sha256;
    case SectionState::Known::Unknown:
        break;
    }
    return "?";
}

// A Bytes state needs a size from 1 to bridge::MaxTransfer, so "0:digest" is refused; an empty
// section has to be written as erased.
std::optional<SectionState> parseSectionState(const std::string& text) {
    if (text == "?")
        return SectionState{};
    if (text == "erased")
        return SectionState{SectionState::Known::Empty, 0, {}};
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const auto size = decimalIn(text.substr(0, colon), 1, bridge::MaxTransfer);
    const std::string digest = text.substr(colon + 1);
    if (!size || !isSha256Hex(digest))
        return std::nullopt;
    return SectionState{SectionState::Known::Bytes, *size, digest};
}

std::string sectionStateWords(const SectionState& state) {
    switch (state.known) {
    case SectionState::Known::Empty:
        return "nothing (erased or missing)";
    case SectionState::Known::Bytes:
        return std::to_string(state.size) + " bytes (SHA-256 " + state.sha256.substr(0, 16) +
               "...)";
    case SectionState::Known::Unknown:
        break;
    }
    return "what is not known";
}

SectionState stateBefore(const HistoryEntry& entry) {
    // A saved size of 0 means the section held nothing before the command, whatever the digest
    // field says.
    if (entry.size == 0)
        return {SectionState::Known::Empty, 0, {}};
    return {SectionState::Known::Bytes, entry.size, entry.sha256};
}

std::optional<HistoryEntry> parseJournalLine(const std::string& line, std::string& problem,
                                             bool spacesTaken) {
    const std::vector<std::string> fields = lineFields(line, spacesTaken);
    // An earlier zav3ctl's line: when, command, section, size, sha256, file.
    const bool earlier = fields.size() == 6;
    if (!earlier && fields.size() != 10) {
        problem = "it has " + std::to_string(fields.size()) + " fields, not 10";
        return std::nullopt;
    }
    const auto field = [&](std::size_t now, std::size_t before) -> const std::string& {
        return fields[earlier ? before : now];
    };
    const auto refuse = [&problem](const std::string& text) {
        problem = text;
        return std::nullopt;
    };
    HistoryEntry entry;
    entry.when = field(0, 0);
    const auto time = parseUtcTime(entry.when);
    if (!time)
        return refuse("'" + entry.when + "' is no time in UTC");
    entry.time = *time;
    entry.command = field(1, 1);
    if (!isHistoryCommand(entry.command))
        return refuse("'" + entry.command + "' is no command that changes a section");
    if (!earlier) {
        // A current line's step is at least 1; journalLines relies on step 0 to mark an entry of
        // the earlier shape.
        const auto step = decimalIn(fields[2], 1, MostStep);
        if (!step)
            return refuse("'" + fields[2] + "' is no step");
        const auto undoes = decimalIn(fields[3], 0, MostStep);
        if (!undoes)
            return refuse("'" + fields[3] + "' is no step an undo put back");
        entry.step = *step;
        entry.undoes = *undoes;
    }
    const auto at = bytePair(field(4, 2));
    if (!at)
        return refuse("'" + field(4, 2) + "' is no section address");
    entry.at = {at->first, at->second};
    // Size 0 is allowed here, and stateBefore reads it as an erased section.
    const auto size = decimalIn(field(5, 3), 0, bridge::MaxTransfer);
    if (!size)
        return refuse("'" + field(5, 3) + "' is no section size");
    entry.size = *size;
    entry.sha256 = field(6, 4);
    if (!isSha256Hex(entry.sha256))
        return refuse("'" + entry.sha256 + "' is no SHA-256 digest");
    entry.file = field(7, 5);
    if (!isEntryFileName(entry.file))
        return refuse("'" + entry.file + "' is no file of the history");
    if (!earlier) {
        const auto after = parseSectionState(fields[8]);
        if (!after)
            return refuse("'" + fields[8] + "' is no state of a section");
        entry.after = *after;
        entry.link = fields[9];
        if (entry.link.empty())
            return refuse("the link is empty");
    }
    return entry;
}

HistoryJournal parseJournal(const std::vector<std::string>& lines) {
    HistoryJournal journal;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Blank lines and lines starting with # are skipped but still counted, so the numbers in
        // problems match the file's own lines.
        if (line.empty() || line.front() == '#')
            continue;
        std::string problem;
        if (auto entry = parseJournalLine(line, problem)) {
            journal.entries.push_back(std::move(*entry));
        } else {
            // A damaged line is kept exactly as it was, so journalLines writes it back unchanged.
            journal.damaged.push_back(line);
            journal.problems.push_back("line " + std::to_string(i + 1) + ": " + problem);
        }
    }
    return journal;
}

std::vector<std::string> journalLines(const HistoryJournal& journal) {
    std::vector<std::string> lines(std::begin(Header), std::end(Header));
    lines.insert(lines.end(), journal.damaged.begin(), journal.damaged.end());
    for (const HistoryEntry& entry : journal.entries) {
        // An entry of an earlier zav3ctl stays as it was read: it has no step to write.
        if (entry.step == 0) {
            lines.push_back(entry.when + "\t" + entry.command + "\t" +
                            CommandTexts::sectionAddress(entry.at) + "\t" +
                            std::to_string(entry.size) + "\t" + entry.sha256 + "\t" + entry.file);
            continue;
        }
        lines.push_back(entry.when + "\t" + entry.command + "\t" + textOfStep(entry.step) + "\t" +
                        textOfStep(entry.undoes) + "\t" + CommandTexts::sectionAddress(entry.at) +
                        "\t" + std::to_string(entry.size) + "\t" + entry.sha256 + "\t" +
                        entry.file + "\t" + sectionStateText(entry.after) + "\t" + entry.link);
    }
    return lines;
}

std::string utcTimeText(std::int64_t time) {
    const UtcParts t = utcParts(time);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ",
                  static_cast<int>(t.date.year), t.date.month, t.date.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::optional<std::int64_t> parseUtcTime(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SSZ, nothing more or less.
    if (text.size() != 20 || !digitsAt(text, 0, 4) || text[4] != '-' || !digitsAt(text, 5, 2) ||
        text[7] != '-' || !digitsAt(text, 8, 2) || text[10] != 'T' || !digitsAt(text, 11, 2) ||
        text[13] != ':' || !digitsAt(text, 14, 2) || text[16] != ':' || !digitsAt(text, 17, 2) ||
        text[19] != 'Z')
        return std::nullopt;
    const int year = numberAt(text, 0, 4);
    const int month = numberAt(text, 5, 2);
    const int day = numberAt(text, 8, 2);
    const int hour = numberAt(text, 11, 2);
    const int minute = numberAt(text, 14, 2);
    const int second = numberAt(text, 17, 2);
    // Digits alone allow a day of 99 or a month of 0; these bounds and the check below leave only
    // real dates from 1970 on.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(year, month, day);
    // A day past the month's end would land in the next month.
    if (civilFromDays(days).day != day)
        return std::nullopt;
    return days * SecondsPerDay + hour * 3600 + minute * 60 + second;
}

std::string entryFileName(std::int64_t time, SectionAddress at, int attempt) {
    const UtcParts t = utcParts(time);
    char name[64];
    std::snprintf(name, sizeof name, "%04d%02d%02dT%02d%02d%02dZ-%d-%d",
                  static_cast<int>(t.date.year), t.date.month, t.date.day, t.hour, t.minute,
                  t.second, at.group, at.slot);
    std::string text = name;
    // Attempt 1 adds nothing; a section at group 18, slot 9 saved twice in one second gets
    // -18-9.bin and then -18-9-2.bin after the stamp.
    if (attempt > 1)
        text += "-" + std::to_string(attempt);
    return text + ".bin";
}

bool isEntryFileName(const std::string& name) {
    // 20261212T100304Z-18-9.bin or 20261212T100304Z-18-9-2.bin
    constexpr std::size_t Stamp = 16;
    // The shortest name, with a one-digit group and slot and no attempt, has 16 + 1 + 3 + 4 = 24
    // characters; only the stamp's digits are checked here, not its date.
    if (name.size() < Stamp + 8 || name.size() > 64 || !digitsAt(name, 0, 8) || name[8] != 'T' ||
        !digitsAt(name, 9, 6) || name[15] != 'Z' || name[Stamp] != '-' ||
        name.substr(name.size() - 4) != ".bin")
        return false;
    const std::string rest = name.substr(Stamp + 1, name.size() - Stamp - 5);
    const std::vector<std::string> parts = tabFields([&] {
        std::string tabbed = rest;
        std::replace(tabbed.begin(), tabbed.end(), '-', '\t');
        return tabbed;
    }());
    if (parts.size() != 2 && parts.size() != 3)
        return false;
    if (!decimalIn(parts[0], 0, 255) || !decimalIn(parts[1], 0, 255))
        return false;
    return parts.size() == 2 || decimalIn(parts[2], 2, 999999).has_value();
}

std::optional<EntryFileStamp> entryFileStamp(const std::string& name) {
    if (!isEntryFileName(name))
        return std::nullopt;
    // Rebuilds the journal's time text from the stamp so that parseUtcTime can check the date,
    // which isEntryFileName does not do.
    const std::string when = name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2) +
                             "T" + name.substr(9, 2) + ":" + name.substr(11, 2) + ":" +
                             name.substr(13, 2) + "Z";
    const auto time = parseUtcTime(when);
    if (!time)
        return std::nullopt;
    // The same text isEntryFileName split; having passed it, both parts hold numbers from 0 to
    // 255, so the dereferences below have values.
    std::string rest = name.substr(17, name.size() - 17 - 4);
    std::replace(rest.begin(), rest.end(), '-', '\t');
    const std::vector<std::string> parts = tabFields(rest);
    return EntryFileStamp{*time, {*decimalIn(parts[0], 0, 255), *decimalIn(parts[1], 0, 255)}};
}

bool isHistoryCommand(const std::string& command) {
    return std::find(std::begin(Commands), std::end(Commands), command) != std::end(Commands);
}
