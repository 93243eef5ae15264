#pragma once
// What Windows itself sends Brenvik: the end of the user's session, a new
// taskbar, and the news that devices came or went.

#include "DriverBasics.h"

// Asks the main window whether the session may end, as a logoff does. When
// it may: ends the session for it and ends its process at once, as Windows
// does after WM_ENDSESSION; otherwise tells it the logoff was cancelled.
void EndSession(const Options& opt);

// Plays a restart of Explorer: the notification area forgets Brenvik's icon
// and the new taskbar announces itself to every top-level window. Tells
// whether the icon was gone and whether it came back.
void RestartTaskbar(const Options& opt);

// Tells the main window that the set of devices changed.
void DeviceChange(const Options& opt);
