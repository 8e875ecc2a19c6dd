/*
 * Reads fuzz input bytes front to back and turns them into text.
 */
#include "fuzz_input.h"

std::uint8_t FuzzInput::byte() {
    return at_ < size_ ? data_[at_++] : std::uint8_t{0};
}

std::uint32_t FuzzInput::word() {
    std::uint32_t word = 0;
    // Bytes 01 02 followed by the end of input give 0x00000201.
    for (int shift = 0; shift < 32; shift += 8)
        word |= static_cast<std::uint32_t>(byte()) << shift;
    return word;
}

std::vector<std::uint8_t> FuzzInput::restBytes() {
    std::vector<std::uint8_t> rest(data_ + at_, data_ + size_);
    at_ = size_;
    return rest;
}

std::string fuzzText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string beforeZeroByte(const std::string& text) {
    // Without a zero byte, find gives npos and the whole text stays.
    return text.substr(0, text.find('\0'));
}
