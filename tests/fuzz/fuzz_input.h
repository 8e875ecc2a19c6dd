#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz input taken apart front to back into the values a target needs. Reading past the end
// gives zero bytes, so every input, however short, means something.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte();
    std::uint32_t word(); // four bytes, least significant first
    std::vector<std::uint8_t> restBytes();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The input as 8-bit text, as a file's bytes would be read.
std::string fuzzText(const std::uint8_t* data, std::size_t size);

// What an error's message, a C string, keeps of a text: everything before its first zero byte.
std::string beforeZeroByte(const std::string& text);
