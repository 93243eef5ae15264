#pragma once
#include <array>
#include <string>

#include "crash/dialog/DialogGeometry.h"

namespace brenvik {

// "Crashlog.ini", section "Coordinates": where the exception dialog's
// details view was and how wide its list columns were. It is the user's, so
// it lives in the program's folder of the user's local application data
// (%LOCALAPPDATA%\Brenvik for Brenvik.exe), named with wide paths whatever
// letters the profile's name has; Windows does not let a program write its
// own folder or the Windows folder.
// Unreadable values fall back to the defaults; failed writes are ignored.
class TDialogPositionFile {
public:
    static constexpr const wchar_t* kFileName = L"Crashlog.ini";
    static constexpr const wchar_t* kSection = L"Coordinates";

    // The file's full path; its folder is created when a value is written.
    static std::wstring Path();

    using TColumnWidths = std::array<int, 6>;
    static constexpr TColumnWidths kCallStackDefaults = {80, 102, 105, 118, 137, 48};
    static constexpr TColumnWidths kModuleDefaults = {80, 100, 130, 65, 65, 150};

    // Absent values: 640 x 385 centred on the screen (the bottom band counts
    // in the vertical centring), normal window state.
    static TDetailsGeometry ReadGeometry(const TDialogMetrics& metrics, int bottomBand);
    static void WriteGeometry(const TDetailsGeometry& geometry);

    // Keys "Col0".."Col5" for the call stack, "ColMod0".."ColMod5" for modules.
    static TColumnWidths ReadColumns(const std::string& keyPrefix, const TColumnWidths& defaults);
    static void WriteColumns(const std::string& keyPrefix, const TColumnWidths& widths);

private:
    static int ReadInt(const std::string& key, int fallback);
    static void WriteInt(const std::string& key, int value);
};

}  // namespace brenvik
