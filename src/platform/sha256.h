#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// SHA-256 (FIPS 180-4), for the checksums of a backup's files.
class Sha256 {
public:
    Sha256();
    void add(const std::uint8_t* data, std::size_t length);
    // The digest of everything added, as 64 lower-case hexadecimal digits. Ends the hashing.
    std::string hexDigest();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingLength_ = 0;
    std::uint64_t totalLength_ = 0;
};

std::string sha256Hex(const std::uint8_t* data, std::size_t length);
