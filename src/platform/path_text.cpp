/*
 * Converts between UTF-8 text and filesystem paths. On Windows pathFromText and pathText go
 * through wideText and textFromWide, which call the system's UTF-8 conversions. Elsewhere a path's
 * bytes are used as they stand.
 */
#include "platform/path_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#if defined(_WIN32)
// The system's own conversions: a byte sequence that is not UTF-8 (a name read from a damaged
// file) becomes U+FFFD, where the standard library's would throw.
std::wstring wideText(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The first call, with no buffer, returns the number of wide units needed. The size is given
    // explicitly, so no terminating null is counted or stored.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    // A conversion the system refuses comes back as empty text.
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string textFromWide(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    // The same two-call pattern as wideText: the first call measures, the second fills a string of
    // exactly that length.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}
#endif

std::filesystem::path pathFromText(const std::string& text) {
#if defined(_WIN32)
    return std::filesystem::path(wideText(text));
#else
    return std::filesystem::path(text);
#endif
}

std::string pathText(const std::filesystem::path& path) {
#if defined(_WIN32)
    return textFromWide(path.native());
#else
    // string() returns the path's bytes unchanged, so any bytes in a name come back as they went
    // in.
    return path.string();
#endif
}
