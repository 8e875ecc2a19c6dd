/*
 * Helpers shared by both systems' writers: the creation error with the system's reason, and names
 * for the staging files that a write fills beside its target.
 */
#include "platform/file_write.h"

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/zav_error.h"

#include <atomic>
#include <filesystem>
#include <system_error>

void cannotCreate(const std::string& shownPath, const std::string& reason) {
    throw ZavError(formatMessage(CannotCreateFileText, shownPath), reason);
}

std::string systemReason(int error) {
    if (error == 0)
        return {};
    return std::generic_category().message(error);
}

std::string stagingName(const std::string& target, unsigned long process, int attempt) {
    // Shared by all threads, the atomic counter keeps two writes of one process apart even at the
    // same attempt: /d/f becomes /d/.f.<pid>.<n>.<attempt>.part.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path at = pathFromText(target);
    return pathText(at.parent_path() /
                    pathFromText("." + pathText(at.filename()) + "." + std::to_string(process) +
                                 "." + std::to_string(counter++) + "." +
                                 std::to_string(attempt) + ".part"));
}
