/*
 * Replaces a file's contents by writing a sibling ".new" file and then moving it over the
 * original. The move uses MoveFileExW on Windows and std::rename elsewhere.
 */
#include "crash/report/FileReplace.h"

#include <cstdio>

#include "base/FilePath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace brenvik {
namespace {

bool MoveOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
    // REPLACE_EXISTING lets the move overwrite the target, and WRITE_THROUGH returns only once the
    // move is flushed to disk.
    return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool ReplaceFileContents(const std::string& fileName, std::string_view bytes) {
    const std::string fresh = fileName + ".new";
    std::FILE* file = OpenPathFile(fresh, "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed && MoveOver(fresh, fileName)) return true;
    RemovePathFile(fresh);
    return false;
}

}  // namespace brenvik
