#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace brenvik {

// File paths are UTF-8 strings, so a folder the ANSI code page cannot spell
// (C:\Users\Łukasz on a Western Windows) still names its files. On Windows
// they turn UTF-16 at each file function; elsewhere they are used as they are.

// std::fopen for such a path.
std::FILE* OpenPathFile(const std::string& path, const char* mode);
// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadPathFile(const std::string& path);
// The last `count` bytes of the file, or all of it when it is shorter.
std::optional<std::string> ReadPathFileTail(const std::string& path, std::uint64_t count);
// std::remove for such a path.
bool RemovePathFile(const std::string& path);

// The path as the 8-bit texts of a report show it: its ANSI spelling on
// Windows (a letter the code page lacks shows as '?'), the path elsewhere.
std::string ShownPath(const std::string& path);

// A path given as 8-bit (ANSI) text, such as a configured folder.
std::string PathFromAnsi(const std::string& ansi);

#ifdef _WIN32
std::wstring WidePath(const std::string& path);
std::string PathFromWide(const std::wstring& path);
#endif

}  // namespace brenvik
