#pragma once

#include <string>

#include <windows.h>

// UTF-16 text of the system as UTF-8, the wire's encoding.
std::string toUtf8(const std::wstring& text);

// The system's own words for an error code, without the trailing line end ("" when it has none).
std::string systemMessage(DWORD code);
