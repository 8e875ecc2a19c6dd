/*
 * Converts the system's UTF-16 text to UTF-8 for the wire, and looks up the system's own message
 * for an error code.
 */
#include "windows_text.h"

std::string toUtf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int wideLength = static_cast<int>(text.size());
    // The first pass, with no buffer, only measures the UTF-8 byte count; the second fills a
    // string of exactly that size.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string systemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A zero length means the system has no text for this code, so the caller gets an empty
    // string.
    if (length == 0 || !buffer)
        return {};
    std::wstring message(buffer, length);
    LocalFree(buffer);
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    return toUtf8(message);
}
