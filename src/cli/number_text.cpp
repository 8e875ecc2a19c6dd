/*
 * Reads plain decimal numbers within bounds, and pairs of them parted by a dash. bytePair splits
 * at the first dash and checks each side with decimalIn, so a sign, a space or a second dash
 * ("1-2-3") gives nothing.
 */
#include "cli/number_text.h"

#include <algorithm>

std::optional<int> decimalIn(const std::string& text, int lo, int hi) {
    // Nine digits always fit in an int.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Only one to nine digits reach here, so stoi cannot throw; leading zeros are accepted ("007"
    // is 7).
    const int value = std::stoi(text);
    if (value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> bytePair(const std::string& text) {
    const auto dash = text.find('-');
    if (dash == std::string::npos)
        return std::nullopt;
    const auto first = decimalIn(text.substr(0, dash), 0, 255);
    const auto second = decimalIn(text.substr(dash + 1), 0, 255);
    if (!first || !second)
        return std::nullopt;
    return std::pair{*first, *second};
}
