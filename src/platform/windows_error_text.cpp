/*
 * Fetches the system's UTF-16 message for an error code into a buffer the call allocates, converts
 * it to UTF-8 and frees the buffer.
 */
#include "platform/windows_error_text.h"

#include "platform/path_text.h"

#include <windows.h>

std::string windowsErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text)
        return {};
    std::string message = textFromWide(std::wstring(text, length));
    LocalFree(text);
    // Trailing CR, LF and spaces are trimmed, so the text can be joined into a single line.
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}
