// Runs a fuzz target on every file of its committed corpus, without libFuzzer, so that every
// build (and the sanitizer build) proves the seeds still pass. A broken invariant aborts; the
// file named last is the input that broke it.
#include "replay_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const ReplayTarget* findTarget(const char* name) {
    for (std::size_t i = 0; i < ReplayTargetCount; ++i)
        if (std::strcmp(ReplayTargets[i].name, name) == 0)
            return &ReplayTargets[i];
    return nullptr;
}

std::vector<fs::path> corpusFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<char> fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    const ReplayTarget* target = argc == 3 ? findTarget(argv[1]) : nullptr;
    if (target == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET CORPUS_FOLDER\ntargets:", argv[0]);
        for (std::size_t i = 0; i < ReplayTargetCount; ++i)
            std::fprintf(stderr, " %s", ReplayTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const fs::path folder = argv[2];
    const std::vector<fs::path> files = corpusFiles(folder);
    if (files.empty()) {
        std::fprintf(stderr, "%s: no corpus files in %s (missing or empty folder)\n", target->name,
                     folder.string().c_str());
        return 1;
    }
    for (const fs::path& file : files) {
        std::printf("%s\n", file.filename().string().c_str());
        std::fflush(stdout);
        // A buffer of exactly the file's size, as libFuzzer gives, so overreads are caught.
        const std::vector<char> content = fileBytes(file);
        const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[content.size()]);
        std::copy(content.begin(), content.end(), data.get());
        target->testOneInput(data.get(), content.size());
    }
    std::printf("%s: %zu inputs passed\n", target->name, files.size());
    return 0;
}
