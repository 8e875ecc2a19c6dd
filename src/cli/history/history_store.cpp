#include "cli/history/history_store.h"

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
constexpr std::chrono::milliseconds BetweenAttempts{50};

// How many names an entry of one section in one second may take.
constexpr int NameAttempts = 1000;

std::string pathIn(const std::string& folder, const std::string& name) {
    return pathText(pathFromText(folder) / name);
}

bool existsAt(const std::string& path) {
    std::error_code error;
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
                           " MiB, which no journal of zav3ctl does (zav3ctl history --clear "
                           "empties the history)"};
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
    const fs::file_status status = fs::symlink_status(pathFromText(path), error);
    if (!fs::exists(status))
        throw HistoryError{"its file " + path + " is missing"};
    if (!fs::is_regular_file(status))
        throw HistoryError{"its file " + path + " is not a regular file"};
    FilePrefix bytes;
    try {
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

HistoryUpdate::HistoryUpdate(std::string folder) : folder_(std::move(folder)) {
    std::error_code ignored;
    fs::create_directories(pathFromText(folder_).parent_path(), ignored);
    std::string failure;
    if (!makePrivateFolder(folder_, failure))
        throw HistoryError{failure};
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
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
    journal_ = readHistoryJournal(folder_);
}

HistoryUpdate::~HistoryUpdate() = default;

std::vector<HistoryEntry> HistoryUpdate::keep(const std::string& command,
                                              const std::vector<OldSection>& sections,
                                              const HistoryBounds& bounds, std::int64_t now) {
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
    try {
        for (const OldSection& section : sections) {
            HistoryEntry entry{utcTimeText(now),
                               now,
                               command,
                               section.at,
                               static_cast<int>(section.bytes.size()),
                               sha256Hex(section.bytes.data(), section.bytes.size()),
                               {}};
            entry.file = freeEntryName(now, section.at, taken);
            taken.insert(entry.file);
            const std::string path = historyEntryPath(folder_, entry);
            writeFileBytes(path, section.bytes.data(), section.bytes.size());
            written.push_back(path);
            added.push_back(entry);
        }
        HistoryJournal next = journal_;
        const std::size_t ownFrom = next.entries.size();
        next.entries.insert(next.entries.end(), added.begin(), added.end());
        const std::vector<bool> goes = entriesPastBounds(next.entries, ownFrom, bounds, now);
        HistoryJournal kept{{}, next.damaged, next.problems};
        for (std::size_t i = 0; i < next.entries.size(); ++i) {
            if (!goes[i])
                kept.entries.push_back(next.entries[i]);
        }
        writeJournal(kept);
        journal_ = std::move(kept);
    } catch (const ZavError& error) {
        discardWritten();
        throw HistoryError{textWithReason(error)};
    } catch (const HistoryError&) {
        discardWritten();
        throw;
    }
    // What the journal no longer lists goes only now: an entry the journal names always has its
    // file.
    removeUnlisted();
    return added;
}

std::size_t HistoryUpdate::clear() {
    const std::size_t lines = journal_.entries.size() + journal_.damaged.size();
    try {
        writeJournal({});
    } catch (const ZavError& error) {
        throw HistoryError{textWithReason(error)};
    }
    journal_ = {};
    removeUnlisted();
    return lines;
}

void HistoryUpdate::writeJournal(const HistoryJournal& journal) const {
    std::string text;
    for (const std::string& line : journalLines(journal))
        text += line + "\n";
    writeFileBytes(pathIn(folder_, JournalName), reinterpret_cast<const std::uint8_t*>(text.data()),
                   text.size());
}

std::string HistoryUpdate::freeEntryName(std::int64_t now, SectionAddress at,
                                         const std::set<std::string>& taken) const {
    for (int attempt = 1; attempt <= NameAttempts; ++attempt) {
        const std::string name = entryFileName(now, at, attempt);
        if (taken.count(name) == 0 && !existsAt(pathIn(folder_, name)))
            return name;
    }
    throw HistoryError{"no free name is left in " + folder_ + " for an entry of this second"};
}

// The entry files that the journal does not name: those of entries that went, and any that a
// zav3ctl ended between writing an entry's file and its journal line left. A name that a damaged
// line holds stays, so that a journal mended by hand finds its file.
void HistoryUpdate::removeUnlisted() const {
    std::set<std::string> listed;
    for (const HistoryEntry& entry : journal_.entries)
        listed.insert(entry.file);
    for (const std::string& line : journal_.damaged) {
        std::size_t from = 0;
        while (from <= line.size()) {
            const std::size_t tab = std::min(line.find('\t', from), line.size());
            listed.insert(line.substr(from, tab - from));
            from = tab + 1;
        }
    }
    std::error_code error;
    for (fs::directory_iterator it(pathFromText(folder_), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = pathText(it->path().filename());
        std::error_code ignored;
        if (isEntryFileName(name) && listed.count(name) == 0 &&
            !fs::is_directory(it->symlink_status(ignored)))
            fs::remove(it->path(), ignored);
    }
}

std::int64_t secondsNow() {
    return static_cast<std::int64_t>(std::time(nullptr));
}
