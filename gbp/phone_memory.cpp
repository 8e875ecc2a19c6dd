/*
 * Keeps each section of the emulated phone as a file named by sectionFileName in folder_. Sizes
 * and reads come from the file as it stands. A write checks the folder, the target and the
 * capacity, stages the data in a .new file, and renames it over the target; erase removes the
 * file. Results are a byte count or Ok on success, otherwise NoSuchSection, BadArgument,
 * MemoryFull or Failure.
 */
#include "phone_memory.h"

#include "gbp_results.h"

#include "platform/path_text.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace fs = std::filesystem;

std::filesystem::path PhoneMemory::sectionPath(NvmSection section) const {
    return folder_ / sectionFileName(section);
}

int PhoneMemory::sectionSize(NvmSection section) const {
    std::error_code error;
    const fs::file_status status = fs::status(sectionPath(section), error);
    // A missing file is NoSuchSection; a folder, another kind of entry, or a status error is
    // Failure.
    if (status.type() == fs::file_type::not_found)
        return GbpResult::NoSuchSection;
    if (error || status.type() != fs::file_type::regular)
        return GbpResult::Failure;
    const std::uintmax_t size = fs::file_size(sectionPath(section), error);
    // A file that vanished between the status and the size is reported as missing.
    if (error)
        return fs::exists(sectionPath(section), error) ? GbpResult::Failure
                                                       : GbpResult::NoSuchSection;
    // A size beyond int cannot be returned as a result.
    if (size > static_cast<std::uintmax_t>(std::numeric_limits<int>::max()))
        return GbpResult::Failure;
    return static_cast<int>(size);
}

int PhoneMemory::read(NvmSection section, std::uint8_t* buffer, int size) const {
    if (!buffer || size < 0)
        return GbpResult::BadArgument;
    // Checked first so that a folder or other odd entry is a failure, not a zero-byte read.
    const int sectionBytes = sectionSize(section);
    if (sectionBytes < 0)
        return sectionBytes;
    std::ifstream in(sectionPath(section), std::ios::binary);
    if (!in) {
        // Gone between the two looks: the section no longer exists.
        std::error_code error;
        return fs::exists(sectionPath(section), error) ? GbpResult::Failure
                                                       : GbpResult::NoSuchSection;
    }
    // Reads at most size bytes, so size 100 on a 40-byte file returns 40. Only a bad stream fails,
    // because reaching the end of a short file sets failbit, not badbit.
    in.read(reinterpret_cast<char*>(buffer), size);
    if (in.bad())
        return GbpResult::Failure;
    return static_cast<int>(in.gcount());
}

std::int64_t PhoneMemory::usedBytes(std::optional<NvmSection> except) const {
    std::int64_t used = 0;
    std::error_code error;
    // Counts only entries whose names parse as sections and that are regular files; an entry whose
    // size cannot be read is skipped, and each size is capped.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const auto section = parseSectionFileName(pathText(it->path().filename()));
        if (!section || (except && *section == *except))
            continue;
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError))
            continue;
        const std::uintmax_t size = it->file_size(sizeError);
        if (!sizeError)
            used += static_cast<std::int64_t>(
                std::min<std::uintmax_t>(size, std::numeric_limits<std::int64_t>::max() / 2));
    }
    return used;
}

int PhoneMemory::write(NvmSection section, const std::uint8_t* data, int length,
                       std::int64_t capacity) {
    if (length < 0 || (!data && length > 0))
        return GbpResult::BadArgument;
    std::error_code error;
    if (!fs::is_directory(folder_, error))
        return GbpResult::Failure;
    const fs::path target = sectionPath(section);
    const fs::file_status status = fs::status(target, error);
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular)
        return GbpResult::Failure;
    // Every other section plus the new length: with capacity 262144 and 200000 bytes used
    // elsewhere, a 70000-byte write is MemoryFull, whatever the section held before.
    if (usedBytes(section) + length > capacity)
        return GbpResult::MemoryFull;

    // Written aside and moved into place, so a write that fails half-way (disk full) leaves
    // the old content whole.
    fs::path staged = target;
    staged += ".new";
    {
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        // A zero length still leaves an empty file, so the section exists with size 0.
        if (length > 0)
            out.write(reinterpret_cast<const char*>(data), length);
        out.close();
        if (!out) {
            fs::remove(staged, error);
            return GbpResult::Failure;
        }
    }
    fs::rename(staged, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        return GbpResult::Failure;
    }
    return length;
}

int PhoneMemory::erase(NvmSection section) {
    std::error_code error;
    const fs::path target = sectionPath(section);
    const fs::file_status status = fs::status(target, error);
    // Erasing a section that does not exist succeeds.
    if (status.type() == fs::file_type::not_found)
        return GbpResult::Ok;
    if (error || status.type() != fs::file_type::regular)
        return GbpResult::Failure;
    fs::remove(target, error);
    return error ? GbpResult::Failure : GbpResult::Ok;
}
