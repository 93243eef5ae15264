/*
 * Opens an address through ShellExecuteA, resolved from shell32 on first call and kept, with no
 * owner window or parameters.
 */
#include "ui/frame/ShellOpen.h"

#include <windows.h>
#include <shellapi.h>

#include "base/SystemFunction.h"

namespace brenvik {

void ShellOpenAddress(const std::string& address) {
    static const auto execute = SystemFunction<decltype(ShellExecuteA)>(L"shell32.dll", "ShellExecuteA");
    execute(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace brenvik
