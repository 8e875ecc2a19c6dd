// A backup's manifest, read back by restore: whatever the file holds, an accepted manifest names
// each section once, within its limits, and writes back to the same entries.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/backup/backup_manifest.h"
#include "platform/file_io.h"

#include <set>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ManifestEntry> entries;
    try {
        entries = parseManifest(splitTextLines(fuzzText(data, size)));
    } catch (const ManifestError& error) {
        FUZZ_CHECK(error.text.rfind("line ", 0) == 0 || error.text.rfind("it does not end", 0) == 0);
        return 0;
    }
    std::set<std::pair<int, int>> seen;
    for (const ManifestEntry& entry : entries) {
        FUZZ_CHECK(entry.at.group >= 0 && entry.at.group <= 255);
        FUZZ_CHECK(entry.at.slot >= 0 && entry.at.slot <= 255);
        FUZZ_CHECK(entry.size >= 0 && entry.size <= bridge::MaxTransfer);
        FUZZ_CHECK(entry.sha256.size() == 64);
        FUZZ_CHECK(seen.insert({entry.at.group, entry.at.slot}).second);
        FUZZ_CHECK(backupFileName(entry.at).size() >= 9);
    }
    // What restore reads, backup would have written the same way.
    FUZZ_CHECK(parseManifest(manifestLines(entries, "libgbp.so on COM1")) == entries);
    return 0;
}
