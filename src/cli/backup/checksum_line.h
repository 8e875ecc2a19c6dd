#pragma once

#include <optional>
#include <string>

// A line of a checksum file as `sha256sum -c` reads it: "DIGEST  NAME" (text mode), "DIGEST *NAME"
// (binary mode) or the tagged form "SHA256 (NAME) = DIGEST", the digest in either case, a name
// that may start with "./". What it names: the digest in lower case and the plain name.
struct ChecksumLine {
    std::string digest;
    std::string name;
};

// Nothing for a line that is no checksum. Comment lines ("#...") are for the caller to pass over.
std::optional<ChecksumLine> parseChecksumLine(const std::string& line);
