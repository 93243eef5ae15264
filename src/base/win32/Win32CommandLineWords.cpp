#include <windows.h>
#include <shellapi.h>

#include "base/CommandLineWords.h"
#include "base/SystemFunction.h"

namespace brenvik {

std::vector<std::wstring> CommandLineWords() {
    const wchar_t* line = GetCommandLineW();
    ProgramWord first = SplitProgramWord(line);
    // An empty line stands for the program's path, which only the shell's splitter gives.
    if (!first.ArgumentsFollow && !first.Program.empty()) return {first.Program};
    static const auto split = SystemFunction<decltype(CommandLineToArgvW)>(L"shell32.dll", "CommandLineToArgvW");
    int count = 0;
    LPWSTR* words = split(line, &count);
    if (!words) return {};
    std::vector<std::wstring> result(words, words + count);
    LocalFree(words);
    return result;
}

}  // namespace brenvik
