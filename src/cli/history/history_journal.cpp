#include "cli/history/history_journal.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/number_text.h"
#include "cli/tab_fields.h"
#include "shell/command_texts.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* Header[] = {
    "# zav3ctl history: what each section held before a command changed it, oldest first",
    "# when\tcommand\tsection\tsize\tsha256\tfile"};

constexpr const char* Commands[] = {"write", "erase", "convert", "restore", "undo"};

constexpr std::int64_t SecondsPerDay = 86400;

bool digitsAt(const std::string& text, std::size_t at, std::size_t count) {
    if (at + count > text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at),
                       text.begin() + static_cast<std::ptrdiff_t>(at + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int numberAt(const std::string& text, std::size_t at, std::size_t count) {
    return std::stoi(text.substr(at, count));
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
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
    time = std::clamp<std::int64_t>(time, 0, Latest);
    const std::int64_t days = time / SecondsPerDay;
    const auto ofDay = static_cast<int>(time % SecondsPerDay);
    return {civilFromDays(days), ofDay / 3600, ofDay / 60 % 60, ofDay % 60};
}

// Why a line is no entry; nothing when it is one (then `entry` holds it).
std::optional<std::string> entryProblem(const std::string& line, HistoryEntry& entry) {
    const std::vector<std::string> fields = tabFields(line);
    if (fields.size() != 6)
        return "it has " + std::to_string(fields.size()) + " fields, not 6";
    const auto time = parseUtcTime(fields[0]);
    if (!time)
        return "'" + fields[0] + "' is no time in UTC";
    if (!isHistoryCommand(fields[1]))
        return "'" + fields[1] + "' is no command that changes a section";
    const auto at = bytePair(fields[2]);
    if (!at)
        return "'" + fields[2] + "' is no section address";
    const auto size = decimalIn(fields[3], 0, bridge::MaxTransfer);
    if (!size)
        return "'" + fields[3] + "' is no section size";
    if (!isSha256Hex(fields[4]))
        return "'" + fields[4] + "' is no SHA-256 digest";
    if (!isEntryFileName(fields[5]))
        return "'" + fields[5] + "' is no file of the history";
    entry = {fields[0], *time, fields[1], {at->first, at->second}, *size, fields[4], fields[5]};
    return std::nullopt;
}

} // namespace

HistoryJournal parseJournal(const std::vector<std::string>& lines) {
    HistoryJournal journal;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line.front() == '#')
            continue;
        HistoryEntry entry;
        if (const auto problem = entryProblem(line, entry)) {
            journal.damaged.push_back(line);
            journal.problems.push_back("line " + std::to_string(i + 1) + ": " + *problem);
        } else {
            journal.entries.push_back(std::move(entry));
        }
    }
    return journal;
}

std::vector<std::string> journalLines(const HistoryJournal& journal) {
    std::vector<std::string> lines(std::begin(Header), std::end(Header));
    lines.insert(lines.end(), journal.damaged.begin(), journal.damaged.end());
    for (const HistoryEntry& entry : journal.entries)
        lines.push_back(entry.when + "\t" + entry.command + "\t" +
                        CommandTexts::sectionAddress(entry.at) + "\t" + std::to_string(entry.size) +
                        "\t" + entry.sha256 + "\t" + entry.file);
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
    if (attempt > 1)
        text += "-" + std::to_string(attempt);
    return text + ".bin";
}

bool isEntryFileName(const std::string& name) {
    // 20261212T100304Z-18-9.bin or 20261212T100304Z-18-9-2.bin
    constexpr std::size_t Stamp = 16;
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

bool isHistoryCommand(const std::string& command) {
    return std::find(std::begin(Commands), std::end(Commands), command) != std::end(Commands);
}
