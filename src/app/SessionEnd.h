#pragma once
#include <windows.h>

namespace brenvik {

// While an import runs, the end of the user's session (logoff, shutdown,
// restart) waits: Windows lists the window with this program's reason and
// asks the user, instead of ending the process between two characters of a code.
void HoldSessionEnd(HWND window, bool hold);

// Whether a WM_DEVICECHANGE event can mean a serial port came or went.
bool MayChangePorts(WPARAM event);

}  // namespace brenvik
