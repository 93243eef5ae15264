#include "base/CommandLineWords.h"

namespace brenvik {

ProgramWord SplitProgramWord(std::wstring_view line) {
    ProgramWord word;
    std::size_t end;
    if (!line.empty() && line.front() == L'"') {
        end = line.find(L'"', 1);
        word.Program = line.substr(1, end == std::wstring_view::npos ? end : end - 1);
        if (end != std::wstring_view::npos) ++end;
    } else {
        end = line.find_first_of(L" \t");
        word.Program = line.substr(0, end);
    }
    word.ArgumentsFollow =
        end < line.size() && line.find_first_not_of(L" \t", end) != std::wstring_view::npos;
    return word;
}

}  // namespace brenvik
