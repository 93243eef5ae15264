/*
 * Turns report files into mail attachments and writes report text to a file. LoadMailAttachments
 * keeps slot order and skips each slot whose file cannot be read, so it returns zero to two items,
 * each named by its file name alone. WriteReportTextFile rewrites every line break as "\r\n"
 * before writing.
 */
#include "crash/mail/ReportAttachments.h"

#include <cstdio>

#include "base/FilePath.h"

namespace brenvik {

bool AttachmentPresent(const std::string& path) { return ReadPathFile(path).has_value(); }

std::vector<TMailAttachment> LoadMailAttachments(const TReportAttachmentPaths& paths) {
    std::vector<TMailAttachment> attachments;
    for (const std::string& path : paths) {
        if (auto bytes = ReadPathFile(path)) attachments.push_back({ShownPath(PathFileName(path)), std::move(*bytes)});
    }
    return attachments;
}

bool WriteReportTextFile(const std::string& path, const std::string& text) {
    std::string lines;
    lines.reserve(text.size() + 64);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find_first_of("\r\n", at);
        lines.append(text, at, end == std::string::npos ? std::string::npos : end - at);
        lines += "\r\n";
        if (end == std::string::npos) break;
        // A "\r\n" pair is one break, and so is a lone "\r" or "\n": "a\r\nb\nc" becomes
        // "a\r\nb\r\nc\r\n".
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    std::FILE* file = OpenPathFile(path, "wb");
    if (!file) return false;
    const bool written = std::fwrite(lines.data(), 1, lines.size(), file) == lines.size();
    // A failed close also counts as a failed write, since buffered bytes are written then.
    return std::fclose(file) == 0 && written;
}

}  // namespace brenvik
