#include "base/FilePath.h"

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#endif

namespace brenvik {

#ifdef _WIN32

namespace {

std::wstring Widened(UINT codePage, const std::string& text) {
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrowed(UINT codePage, const std::wstring& text) {
    if (text.empty()) return {};
    // No best fit: a lookalike letter would name another file.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length =
        WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

}  // namespace

std::wstring WidePath(const std::string& path) { return Widened(CP_UTF8, path); }
std::string PathFromWide(const std::wstring& path) { return Narrowed(CP_UTF8, path); }

std::FILE* OpenPathFile(const std::string& path, const char* mode) {
    return _wfopen(WidePath(path).c_str(), Widened(CP_ACP, mode).c_str());
}

bool RemovePathFile(const std::string& path) { return _wremove(WidePath(path).c_str()) == 0; }

std::string ShownPath(const std::string& path) { return Narrowed(CP_ACP, WidePath(path)); }
std::string PathFromAnsi(const std::string& ansi) { return PathFromWide(Widened(CP_ACP, ansi)); }

#else

std::FILE* OpenPathFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
bool RemovePathFile(const std::string& path) { return std::remove(path.c_str()) == 0; }
std::string ShownPath(const std::string& path) { return path; }
std::string PathFromAnsi(const std::string& ansi) { return ansi; }

#endif

std::optional<std::string> ReadPathFile(const std::string& path) {
    std::FILE* file = path.empty() ? nullptr : OpenPathFile(path, "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadPathFileTail(const std::string& path, std::uint64_t count) {
    std::FILE* file = path.empty() ? nullptr : OpenPathFile(path, "rb");
    if (!file) return std::nullopt;
    std::optional<std::string> tail;
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (size >= 0) {
        const long start = size - static_cast<long>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(size)));
        std::string bytes(static_cast<std::size_t>(size - start), '\0');
        if (std::fseek(file, start, SEEK_SET) == 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size())
            tail = std::move(bytes);
    }
    std::fclose(file);
    return tail;
}

}  // namespace brenvik
