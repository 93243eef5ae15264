#pragma once
#include <windows.h>

#include <string>

#include "base/Exception.h"

namespace brenvik {

// A function of a system DLL the program does not import, looked up at its
// use: the DLL is loaded the first time one of its functions is needed
// instead of at every start (under Wine shell32 or oleaut32 cost milliseconds
// of start-up). Taken from the system folder only. Null when it cannot be found.
template <typename Function>
Function* FindSystemFunction(const wchar_t* library, const char* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    HMODULE module = LoadLibraryW((std::wstring(folder, length) + L"\\" + library).c_str());
    // Through the generic function type: the entry point's real type is not FARPROC's.
    return module ? reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

// The same for a function the caller cannot do without: its absence is reported.
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
    if (Function* function = FindSystemFunction<Function>(library, name)) return function;
    throw Exception(std::string("The system function ") + name + " cannot be found");
}

}  // namespace brenvik
