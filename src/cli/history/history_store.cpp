/*
 * Keeps the history on disk as a folder that holds the journal, one file for each kept section,
 * and a lock file. HistoryUpdate takes the lock when it is built, waiting up to LockWait, then
 * reads the journal into journal_. Every change goes through replaceJournal, which writes the
 * whole journal and only then updates journal_. keep writes its entry files before the journal
 * names them and removes them when anything fails. applyBounds removes files only after the
 * journal no longer names them, and repair rebuilds lines for entry files that no line names.
 */
#include "cli/history/history_store.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/printable_text.h"
#include "platform/lock_places.h"
#include "platform/path_text.h"
#include "platform/sha256.h"
#include "platform/zav_error.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* JournalName = "journal";
constexpr const char* LockName = "lock";

// Far more than the journal of any bounds: a longer file is no journal of ours.
constexpr std::size_t LongestJournal = 16 * 1024 * 1024;

// Another zav3ctl (on another port) holds the lock only while it writes a few files.
constexpr std::chrono::seconds LockWait{10};
// With the 10-second wait, this makes about 200 attempts before the history is said to be in use.
constexpr std::chrono::milliseconds BetweenAttempts{50};

// How many names an entry of one section in one second may take.
constexpr int NameAttempts = 1000;

std::string pathIn(const std::string& folder, const std::string& name) {
    return pathText(pathFromText(folder) / name);
}

bool existsAt(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling symlink counts as existing, and an error
    // gives a status that does not exist.
    return fs::exists(fs::symlink_status(pathFromText(path), error));
}

std::string lockHolderText(const LockHolder& holder) {
    if (holder.program.empty())
        return "another program";
    return holder.program + (holder.processId > 0
                                 ? " (process " + std::to_string(holder.processId) + ")"
                                 : std::string());
}

} // namespace

HistoryJournal readHistoryJournal(const std::string& folder) {
    const std::string path = historyJournalPath(folder);
    // A missing journal is read as an empty one, so the first keep starts from nothing.
    if (!existsAt(path))
        return {};
    FilePrefix text;
    try {
        text = readFilePrefix(path, LongestJournal + 1);
    } catch (const ZavError& error) {
        throw HistoryError{textWithReason(error)};
    }
    if (text.fileLength > LongestJournal)
        throw HistoryError{path + " holds more than " + std::to_string(LongestJournal >> 20) +
                           " MiB, which no journal of zav3ctl does (zav3ctl history --repair sets "
                           "it aside and rebuilds the journal from the entry files)"};
    return parseJournal(splitTextLines(std::string(text.bytes.begin(), text.bytes.end())));
}

std::string historyJournalPath(const std::string& folder) {
    return pathIn(folder, JournalName);
}

std::string historyEntryPath(const std::string& folder, const HistoryEntry& entry) {
    return pathIn(folder, entry.file);
}

Bytes readHistoryEntry(const std::string& folder, const HistoryEntry& entry) {
    const std::string path = historyEntryPath(folder, entry);
    std::error_code error;
    // The link is not followed, so a symlink where the entry's file should be is refused as no
    // regular file.
    const fs::file_status status = fs::symlink_status(pathFromText(path), error);
    if (!fs::exists(status))
        throw HistoryError{"its file " + path + " is missing"};
    if (!fs::is_regular_file(status))
        throw HistoryError{"its file " + path + " is not a regular file"};
    FilePrefix bytes;
    try {
        // One byte past the journal's size is asked for, so a longer file shows in fileLength.
        // Both the size and the SHA-256 must match the journal before the bytes are handed back.
        bytes = readFilePrefix(path, static_cast<std::size_t>(entry.size) + 1);
    } catch (const ZavError& failure) {
        throw HistoryError{"its file cannot be read: " + textWithReason(failure)};
    }
    if (bytes.fileLength != static_cast<std::uint64_t>(entry.size))
        throw HistoryError{"its file " + path + " holds " + std::to_string(bytes.fileLength) +
                           " bytes, not the " + std::to_string(entry.size) + " the journal names"};
    if (sha256Hex(bytes.bytes.data(), bytes.bytes.size()) != entry.sha256)
        throw HistoryError{"its file " + path + " no longer matches its SHA-256"};
    return std::move(bytes.bytes);
}

HistoryUpdate::HistoryUpdate(std::string folder, bool readJournal) : folder_(std::move(folder)) {
    std::error_code ignored;
    // A failure here is ignored; makePrivateFolder decides, and its failure is what gets thrown.
    fs::create_directories(pathFromText(folder_).parent_path(), ignored);
    std::string failure;
    if (!makePrivateFolder(folder_, failure))
        throw HistoryError{failure};
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    // A lock that is taken ends the loop. No lock and no holder is a failure other than
    // contention, so it is thrown at once. A holder means waiting 50 ms and trying again until the
    // deadline.
    for (;;) {
        LockFile::Attempt attempt =
            LockFile::take(pathIn(folder_, LockName), {"zav3ctl", currentProcessId()});
        if (attempt.lock) {
            lock_ = std::move(attempt.lock);
            break;
        }
        if (!attempt.heldBy)
            throw HistoryError{attempt.failure};
        if (std::chrono::steady_clock::now() > deadline)
            throw HistoryError{"the history in " + folder_ + " is in use by " +
                               lockHolderText(*attempt.heldBy)};
        std::this_thread::sleep_for(BetweenAttempts);
    }
    if (readJournal)
        journal_ = readHistoryJournal(folder_);
}

HistoryUpdate::~HistoryUpdate() = default;

std::int64_t HistoryUpdate::keep(const NewStep& step, const std::vector<OldSection>& sections,
                                 std::int64_t now) {
    // Every entry of this call shares one id. taken starts with the journal's names, so sections
    // kept in the same second each get a free name.
    const std::int64_t id = nextStepId(journal_.entries);
    std::vector<HistoryEntry> added;
    std::vector<std::string> written;
    std::set<std::string> taken; // the names the journal holds, and those of these entries
    for (const HistoryEntry& entry : journal_.entries)
        taken.insert(entry.file);
    // A keep that fails leaves no file of its own behind.
    const auto discardWritten = [&written] {
        std::error_code ignored;
        for (const std::string& path : written)
            fs::remove(pathFromText(path), ignored);
    };
    // Files are written before the journal names them. If a file or the journal cannot be written,
    // discardWritten removes this call's files, and journal_ stays as it was, because
    // replaceJournal assigns it only after a successful write.
    try {
        for (const OldSection& section : sections) {
            HistoryEntry entry;
            entry.when = utcTimeText(now);
            entry.time = now;
            entry.command = step.command;
            entry.step = id;
            entry.undoes = step.undoes;
            entry.at = section.at;
            entry.size = static_cast<int>(section.bytes.size());
            entry.sha256 = sha256Hex(section.bytes.data(), section.bytes.size());
            entry.link = step.link;
            entry.file = freeEntryName(now, section.at, taken);
            taken.insert(entry.file);
            const std::string path = historyEntryPath(folder_, entry);
            writeFileBytes(path, section.bytes.data(), section.bytes.size());
            written.push_back(path);
            added.push_back(entry);
        }
        HistoryJournal next = journal_;
        next.entries.insert(next.entries.end(), added.begin(), added.end());
        replaceJournal(std::move(next));
    } catch (const ZavError& error) {
        discardWritten();
        throw HistoryError{textWithReason(error)};
    } catch (const HistoryError&) {
        discardWritten();
        throw;
    }
    return id;
}

// Entries are matched by step and address. A section not in `left` keeps the state it had, which
// is "?" as keep leaves it, and nothing is written when no entry matched.
void HistoryUpdate::recordLeft(std::int64_t step, const std::vector<LeftSection>& left) {
    HistoryJournal next = journal_;
    bool changed = false;
    for (HistoryEntry& entry : next.entries) {
        if (entry.step != step)
            continue;
        for (const LeftSection& section : left) {
            if (section.at == entry.at) {
                entry.after = section.state;
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    replaceJournal(std::move(next));
}

void HistoryUpdate::applyBounds(const HistoryBounds& bounds, std::int64_t now,
                                const std::vector<std::int64_t>& kept) {
    // The kept steps' entries go to the end, where the bounds never reach; the order of the
    // journal itself is not changed.
    std::vector<HistoryEntry> ordered;
    std::vector<std::size_t> place;
    const auto isKept = [&kept](const HistoryEntry& entry) {
        return entry.step != 0 && std::find(kept.begin(), kept.end(), entry.step) != kept.end();
    };
    // For example, entries A (step 1), B (step 2, kept) and C (step 3) give ordered A, C, B, place
    // 0, 2, 1, and ownFrom 2, the count of entries that are not kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
            if (isKept(journal_.entries[i]) == (pass == 1)) {
                ordered.push_back(journal_.entries[i]);
                place.push_back(i);
            }
        }
    }
    std::size_t ownFrom = 0;
    while (ownFrom < ordered.size() && !isKept(ordered[ownFrom]))
        ++ownFrom;
    const std::vector<bool> goesInOrder = entriesPastBounds(ordered, ownFrom, bounds, now);
    std::vector<bool> goes(journal_.entries.size(), false);
    for (std::size_t k = 0; k < ordered.size(); ++k)
        goes[place[k]] = goesInOrder[k];
    // Damaged lines and their problems go unchanged into the trimmed journal.
    HistoryJournal next{{}, journal_.damaged, journal_.problems};
    std::vector<std::string> gone;
    for (std::size_t i = 0; i < journal_.entries.size(); ++i) {
        if (goes[i])
            gone.push_back(journal_.entries[i].file);
        else
            next.entries.push_back(journal_.entries[i]);
    }
    // When nothing is past the bounds, the journal is not written.
    if (gone.empty())
        return;
    replaceJournal(std::move(next));
    // Only once the journal no longer names them; never a file another line still names.
    std::set<std::string> named;
    // journal_ here is already the trimmed journal, since replaceJournal has assigned it.
    for (const HistoryEntry& entry : journal_.entries)
        named.insert(entry.file);
    for (const std::string& file : gone) {
        std::error_code ignored;
        if (named.count(file) == 0 && !namedByDamagedLine(file))
            fs::remove(pathFromText(pathIn(folder_, file)), ignored);
    }
}

std::size_t HistoryUpdate::clear() {
    // The lines are counted before the journal is emptied, and the empty journal is still written
    // with its heading comment. Only regular files whose names isEntryFileName accepts are
    // removed, so the journal, the lock and any symlink stay; the walk stops at its first error.
    const std::size_t lines = journal_.entries.size() + journal_.damaged.size();
    replaceJournal({});
    std::error_code error;
    for (fs::directory_iterator it(pathFromText(folder_), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (isEntryFileName(pathText(it->path().filename())) &&
            fs::is_regular_file(it->symlink_status(ignored)))
            fs::remove(it->path(), ignored);
    }
    return lines;
}

std::vector<std::string> HistoryUpdate::repair(std::int64_t now) {
    std::vector<std::string> done;
    try {
        journal_ = readHistoryJournal(folder_);
    } catch (const HistoryError& unreadable) {
        // Set aside whole, never removed: it may still hold what a hand can use.
        const std::string aside = historyJournalPath(folder_) + "." + entryFileName(now, {0, 0}, 1);
        std::error_code error;
        // The aside name is the journal's own path, then ".", then an entry name made from now and
        // section 0-0, such as journal.20261212T100304Z-0-0.bin. A rename that fails throws before
        // anything else is changed.
        fs::rename(pathFromText(historyJournalPath(folder_)), pathFromText(aside), error);
        if (error)
            throw HistoryError{"the journal cannot be set aside as " + aside + ": " +
                               error.message()};
        done.push_back("the journal, which could not be read (" + unreadable.text +
                       "), is set aside as " + aside);
        journal_ = {};
    }
    HistoryJournal next;
    next.entries = journal_.entries;
    std::vector<std::string> comments;
    for (std::size_t i = 0; i < journal_.damaged.size(); ++i) {
        const std::string& line = journal_.damaged[i];
        std::string problem;
        if (auto entry = parseJournalLine(line, problem, true)) {
            next.entries.push_back(std::move(*entry));
            done.push_back("read again: " +
                           journal_.problems[i].substr(0, journal_.problems[i].find(':')));
        } else {
            comments.push_back(line);
        }
    }
    std::set<std::string> named;
    for (const HistoryEntry& entry : next.entries)
        named.insert(entry.file);
    std::vector<std::string> unnamed;
    std::error_code error;
    // Collects regular files with entry names that no entry names, counting the damaged lines just
    // read again. Sorting them by name sorts them by the time each name begins with.
    for (fs::directory_iterator it(pathFromText(folder_), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = pathText(it->path().filename());
        std::error_code ignored;
        if (isEntryFileName(name) && named.count(name) == 0 &&
            fs::is_regular_file(it->symlink_status(ignored)))
            unnamed.push_back(name);
    }
    std::sort(unnamed.begin(), unnamed.end());
    std::int64_t step = nextStepId(next.entries);
    for (const std::string& name : unnamed) {
        const auto stamp = entryFileStamp(name);
        FilePrefix bytes;
        try {
            // One byte past the longest transfer is read. A file that cannot be read, is longer
            // than a transfer, or whose name tells no time and section is left untouched. Each
            // rebuilt file becomes a step of its own with the command "recovered", and what was
            // left and the link stay unknown.
            bytes = readFilePrefix(pathIn(folder_, name), bridge::MaxTransfer + 1);
        } catch (const ZavError&) {
            done.push_back(name + " cannot be read, and is left as it is");
            continue;
        }
        if (!stamp || bytes.fileLength > bridge::MaxTransfer) {
            done.push_back(name + " is no entry of the history, and is left as it is");
            continue;
        }
        HistoryEntry entry;
        entry.when = utcTimeText(stamp->time);
        entry.time = stamp->time;
        entry.command = RecoveredCommand;
        entry.step = step++;
        entry.at = stamp->at;
        entry.size = static_cast<int>(bytes.bytes.size());
        entry.sha256 = sha256Hex(bytes.bytes.data(), bytes.bytes.size());
        entry.file = name;
        next.entries.push_back(entry);
        done.push_back("rebuilt from its file: " + name);
    }
    // stable_sort keeps entries of one second in the order they had, with re-read and rebuilt
    // entries after the journal's own.
    std::stable_sort(next.entries.begin(), next.entries.end(),
                     [](const HistoryEntry& a, const HistoryEntry& b) { return a.time < b.time; });
    // What could not be read again stays, as a comment, for a hand to read.
    for (const std::string& line : comments) {
        // The "# " prefix makes the line a comment when the journal is read again, so it is no
        // longer counted as damage.
        next.damaged.push_back("# damaged, kept as it was: " + line);
        done.push_back("kept as a comment: " + printableText(line));
    }
    replaceJournal(std::move(next));
    // Held as a later run reads it: the kept lines are comments then.
    journal_ = parseJournal(journalLines(journal_));
    return done;
}

// journal_ is set only after the write succeeds, so a failed write throws HistoryError and leaves
// journal_ as it was.
void HistoryUpdate::replaceJournal(HistoryJournal next) {
    std::string text;
    for (const std::string& line : journalLines(next))
        text += line + "\n";
    try {
        writeFileBytes(pathIn(folder_, JournalName),
                       reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    } catch (const ZavError& error) {
        throw HistoryError{textWithReason(error)};
    }
    journal_ = std::move(next);
}

std::string HistoryUpdate::freeEntryName(std::int64_t now, SectionAddress at,
                                         const std::set<std::string>& taken) const {
    // Attempt 1 gives the plain name, attempt 2 adds "-2", and so on up to 1000. A name counts as
    // taken when the journal or this keep already holds it, or when a file of that name exists.
    for (int attempt = 1; attempt <= NameAttempts; ++attempt) {
        const std::string name = entryFileName(now, at, attempt);
        if (taken.count(name) == 0 && !existsAt(pathIn(folder_, name)))
            return name;
    }
    throw HistoryError{"no free name is left in " + folder_ + " for an entry of this second"};
}

// Whether a damaged line of the journal holds the file's name, whole or cut short at its end:
// such a file is what a hand may mend the line back to.
bool HistoryUpdate::namedByDamagedLine(const std::string& file) const {
    // The four characters cut off are ".bin", which entry names end with. Only the stem's first 16
    // characters are sought: for 20261212T100304Z-18-9.bin that is its time, 20261212T100304Z, so
    // any damaged line holding that time keeps the file.
    const std::string stem = file.substr(0, file.size() - 4); // without ".bin"
    return std::any_of(journal_.damaged.begin(), journal_.damaged.end(),
                       [&stem](const std::string& line) {
                           return line.find(stem.substr(0, 16)) != std::string::npos;
                       });
}

std::int64_t secondsNow() {
    // std::time gives seconds since 1970-01-01 UTC, the same count that HistoryEntry::time holds.
    return static_cast<std::int64_t>(std::time(nullptr));
}
