#include "link/emulated_phone_mark.h"

#include "platform/file_io.h"
#include "platform/zav_error.h"

#include <algorithm>
#include <string_view>

namespace {

// Far larger than our library; a larger file is no emulated phone of ours.
constexpr std::size_t LargestLibrary = 64 * 1024 * 1024;

// The mark, spelt backwards here: a program that can tell the mark apart must not carry it
// itself, or a phone's library linked with this code would be taken for the demo.
constexpr std::string_view MarkBackwards = "KRAM-ENOHP-DETALUME-REGANAM-3VAZ";

} // namespace

bool isEmulatedPhoneLibrary(const std::string& path) {
    FilePrefix file;
    try {
        file = readFilePrefix(path, LargestLibrary + 1);
    } catch (const ZavError&) {
        return false;
    }
    if (file.fileLength > LargestLibrary)
        return false;
    const std::string mark(MarkBackwards.rbegin(), MarkBackwards.rend());
    return std::search(file.bytes.begin(), file.bytes.end(), mark.begin(), mark.end()) !=
           file.bytes.end();
}
