#pragma once

#include <filesystem>
#include <string>

// The program keeps every text in UTF-8, paths included. On Windows a std::filesystem::path
// made from a narrow string reads it in the system's code page, which turns a folder named in
// another script ("C:\Users\Иван") into another folder: paths are made from texts, and texts
// from paths, with these two. Elsewhere a path is its bytes.
std::filesystem::path pathFromText(const std::string& text);
std::string pathText(const std::filesystem::path& path);

#if defined(_WIN32)
// Text (UTF-8) as the wide strings of the system's ...W calls, and back.
std::wstring wideText(const std::string& text);
std::string textFromWide(const std::wstring& wide);
#endif
