// The tray icon of a real Brenvik process, clicked with xdotool in Wine's
// fallback tray window: the clicks reach the icon's callback as the shell's would.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "ImportRun.h"
#include "PtyPeer.h"
#include "PrefixFiles.h"
#include "WineSession.h"
#include "gui_harness.h"

namespace brenvik::e2e {
namespace {

using namespace std::chrono_literals;

const char kPortName[] = "Kolektor danych (COM1)";

TEST(GuiTray, DoubleClickShowsTheWindowAndAgainChangesNothing) {
    ResetSettings();
    WineProcess brenvik(WineSession::Get().Program("Brenvik.exe"), {"/tray"});
    ASSERT_FALSE(ReadWindowState(1s).visible);
    ASSERT_TRUE(TrayWindowShown());

    DoubleClickTrayIcon();
    WindowState shown = ReadWindowState(10s);
    EXPECT_TRUE(shown.visible);
    DoubleClickTrayIcon();
    WindowState again = ReadWindowState(1s);
    EXPECT_TRUE(again.visible);
    EXPECT_EQ(again.window.top, shown.window.top);
    EXPECT_EQ(again.window.Height(), shown.window.Height());

    RunDriver({"close"});
    EXPECT_EQ(brenvik.Wait(20s), 0);
}

TEST(GuiTray, TheIconNamesTheProgramItsMenuOpensTheWindowAndThePictureShowsTheAboutBox) {
    ResetSettings();
    WineProcess brenvik(WineSession::Get().Program("Brenvik.exe"), {"/tray"});
    ASSERT_FALSE(ReadWindowState(1s).visible);
    auto tooltips = TrayIconTooltips();
    EXPECT_NE(std::find(tooltips.begin(), tooltips.end(), "Brenvik"), tooltips.end());

    RightClickTrayIcon();
    ChoosePopupItem('o');  // "&Otwórz"
    ASSERT_TRUE(ReadWindowState(10s).visible);

    ClickAt(378, 32);  // the program's picture in the title band
    auto about = RunDriver({"dialog", "1"});
    EXPECT_NE(about.at(0).find("Brenvik"), std::string::npos) << about.at(0);
    EXPECT_NE(std::find(about.begin(), about.end(), "text Morvane: program do importu kod\u00f3w z kolektora danych."),
              about.end());
    RunDriver({"close"});
    EXPECT_EQ(brenvik.Wait(20s), 0);
}

// The stored settings, a collector on COM1 and Veltra II running, for imports
// started from the tray menu.
class TrayImportScene {
public:
    TrayImportScene(const std::string& scenario, bool refresh)
        : session_(WineSession::Get()), codesFile_(session_.Scratch("gui-codes.txt")) {
        ResetSettings(PortListRegistry({1}) + "[" + kSettingsKey + "]\r\n\"ComPort\"=\"" + kPortName +
                      "\"\r\n\"Refresh\"=\"" + (refresh ? "1" : "0") +
                      "\"\r\n\"Cut\"=\"0\"\r\n\"Ignore\"=\"0\"\r\n\r\n");
        std::filesystem::remove(session_.PortLink(1));
        collector_.emplace(ParseCollectorScenario(scenario), session_.PortLink(1).string());
        target_ = StartTarget(codesFile_);
    }

    PtyPeer& Collector() { return *collector_; }
    // Brenvik started hidden in the tray, its import chosen from the tray menu.
    std::unique_ptr<WineProcess> StartImportFromTheTray() {
        auto brenvik = std::make_unique<WineProcess>(session_.Program("Brenvik.exe"), std::vector<std::string>{"/tray"});
        EXPECT_FALSE(ReadWindowState(1s).visible);
        RightClickTrayIcon();
        ChoosePopupItem('i');  // "&Importuj kody"
        return brenvik;
    }
    // Veltra II closed, and the codes it received.
    std::vector<std::string> TypedIn() {
        RunDriver({"close-class", "TMain865D2C3C09434DF4AFA2EDF18B0423EA"});
        target_->Wait(20s);
        collector_->Stop();
        return FileLines(codesFile_);
    }

private:
    WineSession& session_;
    std::filesystem::path codesFile_;
    std::optional<PtyPeer> collector_;
    std::unique_ptr<WineProcess> target_;
};

// Started from the tray, the import's box belongs to Brenvik's window, shown
// for it, not to the hidden tray window.
TEST(GuiTray, PopupMenuImportsAndItsCloseEndsTheProgramWithTheSettingsWritten) {
    TrayImportScene scene("code 5901234123457\ncode 4006381333931\n", false);
    auto brenvik = scene.StartImportFromTheTray();
    auto lines = RunDriver({"follow-import"}, 60s);
    EXPECT_EQ(lines, (std::vector<std::string>{"caption Information", "icon information", "owner visible",
                                               "message: " + SummaryText(2, 0), "done"}));

    RightClickTrayIcon();
    ChoosePopupItem('z');  // "&Zamknij"
    EXPECT_EQ(brenvik->Wait(20s), 0);
    auto saved = ReadSettings();
    EXPECT_EQ(saved["ComPort"], (RegistryValue{"REG_SZ", kPortName}));
    EXPECT_EQ(saved["Cut"], (RegistryValue{"REG_SZ", "0"}));
    EXPECT_EQ(saved["CodeLen"], (RegistryValue{"REG_DWORD", "0xa"}));
    EXPECT_EQ(scene.TypedIn(), (std::vector<std::string>{"5901234123457", "4006381333931"}));
}

// "Zamknij" while an import runs: the import stops at a code boundary with the
// refresh switched back on, the messages are pumped all along, the user is
// told, the codes not typed in stay in the collector, and the program ends
// with its settings written.
TEST(GuiTray, CloseDuringAnImportStopsItFirstAndTellsTheUser) {
    TrayImportScene scene("codes-from-seq 3000 13\n", true);
    auto brenvik = scene.StartImportFromTheTray();
    for (int i = 0; i < 600 && scene.Collector().State().acksReceived < 5; ++i) std::this_thread::sleep_for(50ms);
    RightClickTrayIcon();
    ChoosePopupItem('z');  // "&Zamknij"
    auto lines = RunDriver({"follow-import"}, 60s);
    ASSERT_GE(lines.size(), 4u);
    const std::string stopped = "message: Import przerwano, poniewa\u017c Brenvik jest zamykany. Wprowadzono ";
    EXPECT_EQ(lines[3].rfind(stopped, 0), 0u) << lines[3];
    EXPECT_EQ(brenvik->Wait(20s), 0);
    EXPECT_EQ(ReadSettings()["CodeLen"], (RegistryValue{"REG_DWORD", "0xa"}));

    const std::size_t acknowledged = scene.Collector().State().acksReceived;
    std::vector<std::string> typedIn = scene.TypedIn();
    EXPECT_LT(acknowledged, 3000u);
    ASSERT_EQ(typedIn.size(), acknowledged + 2);  // with "-1" and "-2"
    EXPECT_EQ(typedIn.back(), "-2");
    EXPECT_NE(lines[3].find("Wprowadzono " + std::to_string(acknowledged) + " kod"), std::string::npos) << lines[3];
}

}  // namespace
}  // namespace brenvik::e2e
