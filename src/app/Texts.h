#pragma once
#include <string>

namespace brenvik {

// The program's string table; texts are Windows-1250 bytes.
enum TextId : int {
    kTextDefaultHint = 65286,
    kTextSettingsKey = 65287,
    kTextTargetClass = 65288,
    kTextTargetClassAlternative = 65289,
    kTextAppTitle = 65290,
    kTextImportProgress = 65291,
    kTextTargetMissing = 65292,
    kTextImportSummary = 65293,
    kTextCollectorSilent = 65294,
    kTextTargetVanished = 65295,
    kTextTargetRefuses = 65296,
    kTextPortUnavailable = 65297,
    kTextPortNotInstalled = 65298,
    kTextCollectorAsleep = 65299,
    kTextImportStopped = 65300,
    kTextJournalUnwritable = 65301,
    kTextSessionEndHeld = 65302,
};

const std::string& LoadText(TextId id);

}  // namespace brenvik
