// A real Brenvik process in a user's session that lasts weeks: a logoff ends
// it without closing its window, a second start finds it running, Explorer
// restarts, a cradle is plugged in after it started.
#include <gtest/gtest.h>

#include "ImportRun.h"
#include "PrefixFiles.h"
#include "PtyPeer.h"
#include "WineSession.h"
#include "gui_harness.h"

namespace brenvik::e2e {
namespace {

using namespace std::chrono_literals;

// Builds one settings section in REGEDIT text with CRLF line ends: the given ComPort, with Refresh
// off, Cut on and Ignore off. StoredSettings("") stores an empty port name. The closing blank line
// ends the section, so other sections can follow it.
std::string StoredSettings(const std::string& comPort) {
    return std::string("[") + kSettingsKey + "]\r\n\"ComPort\"=\"" + comPort +
           "\"\r\n\"Refresh\"=\"0\"\r\n\"Cut\"=\"1\"\r\n\"Ignore\"=\"0\"\r\n\r\n";
}

// Cut is stored on and turned off through its accelerator, then the session ends without the
// window being closed. Afterwards the stored Cut must read 0, and Refresh keeps its stored 0.
TEST(GuiSession, ALogoffKeepsTheSettingsChangedSinceTheStart) {
    ResetSettings(StoredSettings(""));
    WineProcess brenvik(WineSession::Get().Program("Brenvik.exe"), {});
    ASSERT_TRUE(ReadWindowState(10s).visible);
    PressKeys("alt+k");  // "Ucinaj &końcówki" off
    ASSERT_FALSE(ReadControls().checkBoxes[kCut].checked);

    // Windows ends the process right after WM_ENDSESSION: no window is destroyed.
    EXPECT_EQ(RunDriver({"end-session"}), (std::vector<std::string>{"query 1", "ended"}));
    // Only that the process ended within ten seconds is checked, not its exit code.
    EXPECT_NE(brenvik.Wait(10s), -1);
    auto saved = ReadSettings();
    EXPECT_EQ(saved["Cut"], (RegistryValue{"REG_SZ", "0"}));
    EXPECT_EQ(saved["Refresh"], (RegistryValue{"REG_SZ", "0"}));
}

TEST(GuiSession, ALogoffWaitsForARunningImport) {
    WineSession& session = WineSession::Get();
    // The port list for COM1 is written together with settings whose ComPort names that port.
    ResetSettings(PortListRegistry({1}) + StoredSettings("Kolektor danych (COM1)"));
    // The session's COM1 link is removed so its path is free for the collector's pseudo-terminal.
    std::filesystem::remove(session.PortLink(1));
    // The collector never answers the wake-up, so the import keeps retrying long enough for the
    // session end to arrive while it runs.
    PtyPeer collector(ParseCollectorScenario("never-wake\n"), session.PortLink(1).string());
    auto target = StartTarget(session.Scratch("session-codes.txt"));
    WineProcess brenvik(session.Program("Brenvik.exe"), {});
    ASSERT_TRUE(ReadWindowState(10s).visible);

    RunDriver({"click", "&Importuj"});  // fifty wake-up attempts: some seconds
    // While the import runs, the query answers 0, the driver reports nothing further, and the
    // process must keep running.
    EXPECT_EQ(RunDriver({"end-session"}), std::vector<std::string>{"query 0"});
    EXPECT_TRUE(brenvik.Running());
    RunDriver({"follow-import"}, 60s);
    // After the import has been followed to its end, the same request is answered 1 and the
    // session ends.
    EXPECT_EQ(RunDriver({"end-session"}), (std::vector<std::string>{"query 1", "ended"}));
    EXPECT_NE(brenvik.Wait(10s), -1);
    EXPECT_EQ(ReadSettings()["ComPort"], (RegistryValue{"REG_SZ", "Kolektor danych (COM1)"}));
    // Cleanup: the target is closed and waited on, and the collector is stopped.
    RunDriver({"close-class", "TMain865D2C3C09434DF4AFA2EDF18B0423EA"});
    target->Wait(20s);
    collector.Stop();
}

TEST(GuiSession, ASecondStartShowsTheFirstWindowAndEnds) {
    ResetSettings();
    WineSession& session = WineSession::Get();
    WineProcess first(session.Program("Brenvik.exe"), {"/tray"});
    // /tray starts the first instance hidden, which the 2 s read confirms.
    ASSERT_FALSE(ReadWindowState(2s).visible);

    WineProcess second(session.Program("Brenvik.exe"), {});
    // The second start, with no arguments, must exit with 0 by itself within 20 s, while the first
    // instance shows its window and keeps running.
    EXPECT_EQ(second.Wait(20s), 0) << "the second start must end by itself";
    EXPECT_TRUE(ReadWindowState(10s).visible) << "the first instance shows its window";
    EXPECT_TRUE(first.Running());
    RunDriver({"close"});
    EXPECT_EQ(first.Wait(20s), 0);
}

TEST(GuiSession, ATrayIconLostWithExplorerComesBackAndWorks) {
    ResetSettings();
    WineProcess brenvik(WineSession::Get().Program("Brenvik.exe"), {"/tray"});
    ASSERT_FALSE(ReadWindowState(2s).visible);
    // The driver reports the icon going away and coming back; the double-click after that must
    // still reach the restored icon.
    EXPECT_EQ(RunDriver({"restart-taskbar"}), (std::vector<std::string>{"icon gone", "icon back"}));
    DoubleClickTrayIcon();
    EXPECT_TRUE(ReadWindowState(10s).visible);
    RunDriver({"close"});
    EXPECT_EQ(brenvik.Wait(20s), 0);
}

TEST(GuiSession, ACradlePluggedInAfterTheStartIsOfferedAndUsed) {
    WineSession& session = WineSession::Get();
    const char kCradle[] = "Kolektor danych (COM2)";
    // The stored port names COM2, which the port list written before the start does not contain.
    ResetSettings(PortListRegistry({1}) + StoredSettings(kCradle));
    WineProcess brenvik(session.Program("Brenvik.exe"), {});
    ASSERT_TRUE(ReadWindowState(10s).visible);

    // COM2 joins the port list only after Brenvik is running, and the device-change broadcast is
    // what announces it.
    session.ImportRegistry("REGEDIT4\r\n\r\n" + PortListRegistry({1, 2}));
    EXPECT_EQ(RunDriver({"device-change"}), std::vector<std::string>{"devices changed"});
    EXPECT_EQ(ReadControls().port, kCradle) << "the chosen port text stays";

    std::filesystem::remove(session.PortLink(2));
    // COM2's link becomes the collector, which sends one 13-digit code.
    PtyPeer collector(ParseCollectorScenario("code 5901234123457\n"), session.PortLink(2).string());
    auto codesFile = session.Scratch("session-cradle-codes.txt");
    auto target = StartTarget(codesFile);
    RunDriver({"click", "&Importuj"});
    auto lines = RunDriver({"follow-import"}, 60s);
    EXPECT_EQ(lines, (std::vector<std::string>{"caption Information", "icon information", "owner visible",
                                               "message: " + SummaryText(1, 0), "done"}));
    RunDriver({"close"});
    EXPECT_EQ(brenvik.Wait(20s), 0);
    RunDriver({"close-class", "TMain865D2C3C09434DF4AFA2EDF18B0423EA"});
    target->Wait(20s);
    EXPECT_EQ(FileLines(codesFile), std::vector<std::string>{"5901234123"});  // cut to the code length, 10
    collector.Stop();
}

}  // namespace
}  // namespace brenvik::e2e
