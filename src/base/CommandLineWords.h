#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace brenvik {

// A command line's first word, the program, as Windows takes it: up to the
// closing quote when it begins with one, else up to the first blank; and
// whether any word follows it.
struct ProgramWord {
    std::wstring Program;
    bool ArgumentsFollow = false;
};
ProgramWord SplitProgramWord(std::wstring_view line);

#ifdef _WIN32
// The words of the process's command line, the program first, split as
// CommandLineToArgvW splits them. A line of the program alone, the usual
// start, is split without loading shell32.
std::vector<std::wstring> CommandLineWords();
#endif

}  // namespace brenvik
