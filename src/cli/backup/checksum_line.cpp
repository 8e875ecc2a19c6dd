/*
 * Turns one line of a checksum file into its lower-case digest and plain name. The tagged form and
 * the two untagged forms each cut out a digest and a name. Both then go through the same checks: a
 * 64-hex-digit digest and a name that is not empty once a leading "./" is dropped.
 */
#include "cli/backup/checksum_line.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t DigestLength = 64;

// Any length but 64 is refused, and so is any non-hex character, so a 63-digit digest or one with
// a trailing space gives nothing. Upper-case digits are folded down.
std::optional<std::string> lowerDigest(const std::string& text) {
    if (text.size() != DigestLength)
        return std::nullopt;
    std::string lower;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::optional<ChecksumLine> named(std::optional<std::string> digest, std::string name) {
    if (!digest)
        return std::nullopt;
    // Only one leading "./" is dropped, so "././a" keeps "./a". A name of just "./" ends empty and
    // is refused below.
    if (name.rfind("./", 0) == 0)
        name.erase(0, 2);
    if (name.empty())
        return std::nullopt;
    return ChecksumLine{*digest, name};
}

} // namespace

std::optional<ChecksumLine> parseChecksumLine(const std::string& line) {
    constexpr const char* Tag = "SHA256 (";
    constexpr const char* TagEnd = ") = ";
    if (line.rfind(Tag, 0) == 0) {
        // The last ") = " is taken, so a name that itself holds ") = " stays whole. The digest
        // starts four characters after it.
        const std::size_t end = line.rfind(TagEnd);
        if (end == std::string::npos || end < 8)
            return std::nullopt;
        return named(lowerDigest(line.substr(end + 4)), line.substr(8, end - 8));
    }
    // Position 64 must be a space and position 65 a space or '*', so in "DIGEST *NAME" the name
    // starts at 66 without the star.
    if (line.size() < DigestLength + 2 || line[DigestLength] != ' ' ||
        (line[DigestLength + 1] != ' ' && line[DigestLength + 1] != '*'))
        return std::nullopt;
    return named(lowerDigest(line.substr(0, DigestLength)), line.substr(DigestLength + 2));
}
