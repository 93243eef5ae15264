// The exception dialog on a real report of this process, worked by a driver
// thread the way a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

#include "DialogDriver.h"
#include "crash/dialog/CrashDialogIds.h"
#include "crash/dialog/DialogRows.h"
#include "crash/dialog/FlatCaption.h"
#include "crash/win32/Win32Clipboard.h"
#include "crash_dialog_report.h"
#include "crash_dialog_session.h"

namespace brenvik {
namespace {

using namespace dialogtest;
namespace drv = dialogdriver;

// A one-line message: it is the compact view's header and, when the dialog cannot be shown, the
// message box's text.
constexpr const char* kMessage = "Access violation at address 00000000. Read of address 00000000.";

class CrashExceptionDialog : public ::testing::Test {
protected:
    // The saved-position file is deleted before and after each test, so each test starts with no
    // saved geometry and leaves none.
    void SetUp() override { DeleteFileW(PositionFilePath().c_str()); }
    void TearDown() override { DeleteFileW(PositionFilePath().c_str()); }

    // Builds the dialog's input from a report. Chain holds the address of the report's chain, so
    // the report must outlive every use of the input.
    TExceptionDialogInput Input(const TCrashModuleOptions& options, const TDialogTestReport& report) {
        TExceptionDialogInput input(report.Parts, report.Stack, report.Modules.Modules(), options,
                                    report.ProgramFileName);
        input.Chain = &report.Chain;
        return input;
    }

    // The image and the data of a list row.
    static std::pair<int, LPARAM> RowMarks(HWND list, int row) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE | LVIF_PARAM;
        item.iItem = row;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return {item.iImage, item.lParam};
    }

    static int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
    static int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
};

TEST_F(CrashExceptionDialog, CompactViewWithoutSendingLooksLikeAMessageBox) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, true);
    auto report = BuildReportHere(*options, kMessage);
    RECT bounds{};
    // The lambda is the driver. It finds the dialog by its caption and OK button, inspects it and
    // answers. An ASSERT inside it leaves only the lambda.
    const auto choices = RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        bounds = drv::WindowBounds(dialog);
        EXPECT_EQ(drv::ControlText(dialog, IDC_CRASH_HEADER), Wide(kMessage));
        EXPECT_EQ(drv::ControlText(dialog, IDC_CRASH_DETAILS), L"&Details >>");
        EXPECT_EQ(drv::ControlText(dialog, IDC_CRASH_OK), L"&OK");
        EXPECT_EQ(drv::ControlText(dialog, IDC_CRASH_COPY), L"&Copy to Clipboard");
        EXPECT_FALSE(drv::ControlVisible(dialog, IDC_CRASH_SEND));
        EXPECT_FALSE(drv::ControlVisible(dialog, IDC_CRASH_SCREENSHOT));
        EXPECT_TRUE(drv::ControlVisible(dialog, IDC_CRASH_COPY));
        EXPECT_FALSE(drv::ControlChecked(dialog, IDC_CRASH_COPY));
        EXPECT_FALSE(drv::ControlVisible(dialog, IDC_CRASH_TABS));
        EXPECT_FALSE(drv::ControlVisible(dialog, IDC_CRASH_TERMINATE));  // 1 error, not more than 3
        EXPECT_FALSE(drv::ControlVisible(dialog, IDC_CRASH_LINE));
        // Clicking OK ends the dialog; choices then records the state of each box.
        drv::Click(dialog, IDC_CRASH_OK);
    });
    EXPECT_TRUE(choices.Shown);
    EXPECT_FALSE(choices.SendTicked);
    EXPECT_FALSE(choices.CopyTicked);
    EXPECT_FALSE(choices.TerminateRequested);
    // The compact view is at least 250 wide and narrower than 640, the details view's width.
    const int width = bounds.right - bounds.left;
    EXPECT_GE(width, 250);
    EXPECT_LT(width, 640);
    // One line of message: the height has not grown; the bottom band is 20.
    const int expectedHeight = 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSMCAPTION) + 86 + 20;
    // The sum is the top and bottom frames, the small caption, 86, and the band of 20. With a
    // 3-pixel frame and an 18-pixel caption, that is 6 + 18 + 86 + 20 = 130.
    EXPECT_EQ(bounds.bottom - bounds.top, expectedHeight);
    // The view is centred across the screen; its vertical position is not checked here.
    EXPECT_EQ(bounds.left, (ScreenWidth() - width) / 2);
}

TEST_F(CrashExceptionDialog, LongMessageMakesTheCompactViewTaller) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    // Five lines separated by CR LF, more than the one line the base height holds.
    auto report = BuildReportHere(*options, "first line\r\nsecond line\r\nthird line\r\nfourth line\r\nfifth line");
    int height = 0;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        const RECT bounds = drv::WindowBounds(dialog);
        height = bounds.bottom - bounds.top;
        drv::Click(dialog, IDC_CRASH_OK);
    });
    // Any height above the one-line sum passes.
    EXPECT_GT(height, 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSMCAPTION) + 86 + 20);
}

TEST_F(CrashExceptionDialog, DetailsViewWithoutPositionFileOpensCentredAndIsSavedOnLeaving) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, true);
    auto report = BuildReportHere(*options, kMessage);
    RECT details{};
    std::vector<std::vector<std::wstring>> stackRows, moduleRows;
    std::wstring general, cpu;
    std::string savedWidth, savedHeight, savedLeft, savedTop, savedState;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        // Details switches to the details view in the same window; a second click at the end goes
        // back.
        drv::Click(dialog, IDC_CRASH_DETAILS);
        details = drv::WindowBounds(dialog);
        EXPECT_EQ(drv::ControlText(dialog, IDC_CRASH_DETAILS), L"<< &Details");
        // In the details view, the header shows the options' text 3 instead of the message.
        EXPECT_EQ(drv::ControlText(dialog, IDC_CRASH_HEADER), Wide(options->GetText(3)));
        EXPECT_TRUE(drv::ControlVisible(dialog, IDC_CRASH_TABS));
        // Only the details view has a sizing frame; the check after returning to the compact view
        // finds it gone.
        EXPECT_NE(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_THICKFRAME, 0);
        HWND tabs = GetDlgItem(dialog, IDC_CRASH_TABS);
        general = drv::ControlText(drv::CurrentPage(tabs), IDC_PAGE_CONTENT);
        // Tab 1 is the call stack list, tab 2 the module list and tab 3 the CPU text. Tab 0, shown
        // first, holds the general text.
        drv::SelectTab(dialog, IDC_CRASH_TABS, 1);
        HWND stackList = GetDlgItem(drv::CurrentPage(tabs), IDC_PAGE_CONTENT);
        // Six columns are read per row; on this page, column 2 is the unit, 4 the procedure and 5
        // the line.
        stackRows = drv::ListRows(stackList, 6);
        // The chain's rows first with their own image, the scan's after them, marked secondary.
        EXPECT_EQ(RowMarks(stackList, 0), std::make_pair(static_cast<int>(liChain), LPARAM{0}));
        // The first row after the chain's last row has lParam 1.
        EXPECT_EQ(RowMarks(stackList, static_cast<int>(report->Chain.size())).second, 1);
        drv::SelectTab(dialog, IDC_CRASH_TABS, 2);
        moduleRows = drv::ListRows(GetDlgItem(drv::CurrentPage(tabs), IDC_PAGE_CONTENT), 6);
        drv::SelectTab(dialog, IDC_CRASH_TABS, 3);
        cpu = drv::ControlText(drv::CurrentPage(tabs), IDC_PAGE_CONTENT);
        drv::Click(dialog, IDC_CRASH_DETAILS);  // back to the compact view: the geometry is saved
        savedWidth = ReadPosition("Width");
        savedHeight = ReadPosition("Height");
        savedLeft = ReadPosition("Left");
        savedTop = ReadPosition("Top");
        savedState = ReadPosition("WindowsState");
        EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_THICKFRAME, 0);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    // With both the send and screenshot boxes shown, the bottom band is 34. The saved Height
    // leaves the band out; the window's height includes it.
    const int band = 34;
    // With no position file, the details view opens at 640 by 385 plus the band, centred on the
    // screen.
    EXPECT_EQ(details.right - details.left, 640);
    EXPECT_EQ(details.bottom - details.top, 385 + band);
    EXPECT_EQ(details.left, (ScreenWidth() - 640) / 2);
    // Vertical centring counts the band in the window's height.
    EXPECT_EQ(details.top, (ScreenHeight() - (385 + band)) / 2);
    EXPECT_EQ(savedWidth, "640");
    EXPECT_EQ(savedHeight, "385");
    EXPECT_EQ(savedLeft, std::to_string((ScreenWidth() - 640) / 2));
    EXPECT_EQ(savedTop, std::to_string((ScreenHeight() - (385 + band)) / 2));
    // 1, 3 and 6 are the Windows show commands for a normal, a maximised and a minimised window.
    EXPECT_EQ(savedState, "1");
    // The pages were written when they were destroyed.
    EXPECT_EQ(ReadPosition("Col5"), "48");
    EXPECT_EQ(ReadPosition("ColMod2"), "130");

    EXPECT_EQ(general, Wide(report->Parts.HeaderText));
    EXPECT_EQ(cpu, Wide(report->Parts.CpuText));
    // The frame that took the report heads the page with its file, procedure
    // and line, and the test that asked for it follows: the exact chain.
    ASSERT_GE(stackRows.size(), 2u);
    // Row 0 is the frame inside BuildReportHere, with a positive line; row 1 lies in this test
    // file.
    EXPECT_EQ(stackRows[0][2], L"crash_dialog_report.cpp");
    EXPECT_NE(stackRows[0][4].find(L"BuildReportHere"), std::wstring::npos);
    EXPECT_GT(std::stoi(stackRows[0][5]), 0);
    EXPECT_EQ(stackRows[1][2], L"crash_dialog_exception_test.cpp");
    const auto test = std::find_if(stackRows.begin(), stackRows.end(),
                                   [](const auto& row) { return row[2] == L"crash_dialog_exception_test.cpp"; });
    EXPECT_NE(test, stackRows.end());
    // Every module of the report has a row. kernel32.dll, found without regard to case, shows its
    // size in Kb.
    EXPECT_EQ(moduleRows.size(), report->Modules.Modules().size());
    const auto kernel = std::find_if(moduleRows.begin(), moduleRows.end(),
                                     [](const auto& row) { return _wcsicmp(row[1].c_str(), L"kernel32.dll") == 0; });
    ASSERT_NE(kernel, moduleRows.end());
    EXPECT_NE((*kernel)[4].find(L" Kb"), std::wstring::npos);
}

TEST_F(CrashExceptionDialog, SavedPositionOffScreenIsPulledBack) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    auto report = BuildReportHere(*options, kMessage);
    // A saved position lying wholly past the right and bottom edges of the screen.
    WritePosition("Width", 500);
    WritePosition("Height", 300);
    WritePosition("Left", ScreenWidth() + 200);
    WritePosition("Top", ScreenHeight() + 100);
    RECT below{}, above{};
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        drv::Click(dialog, IDC_CRASH_DETAILS);
        // Read in the details view, after the position has been pulled back onto the screen.
        below = drv::WindowBounds(dialog);
        // Leaving the details view saves the pulled-back position. The next two writes replace it
        // with one past the top-left corner.
        drv::Click(dialog, IDC_CRASH_DETAILS);
        WritePosition("Left", -400);
        WritePosition("Top", -300);
        // Entering the details view again reads the new, negative position.
        drv::Click(dialog, IDC_CRASH_DETAILS);
        above = drv::WindowBounds(dialog);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    // The window is pulled back until its right and bottom edges meet the screen's. With the band
    // of 20, the window is 320 high, so on a 1024 by 768 screen it lies at 524, 448.
    EXPECT_EQ(below.left, ScreenWidth() - 500);
    EXPECT_EQ(below.top, ScreenHeight() - 300 - 20);
    EXPECT_EQ(below.right - below.left, 500);
    // A position beyond the top-left corner is pulled to 0, 0.
    EXPECT_EQ(above.left, 0);
    EXPECT_EQ(above.top, 0);
    // Closed in the details view: saved once more.
    EXPECT_EQ(ReadPosition("Left"), "0");
    // The saved Height stays 300, because the band is not stored.
    EXPECT_EQ(ReadPosition("Height"), "300");
}

TEST_F(CrashExceptionDialog, MaximisedDetailsViewIsRememberedWithItsNormalSize) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    auto report = BuildReportHere(*options, kMessage);
    bool zoomedAgain = false;
    std::string state, width;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        drv::Click(dialog, IDC_CRASH_DETAILS);
        // Maximises the details view, as the caption button would.
        SendMessageW(dialog, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        // Leaving saves state 3 and the normal width, 640, not the maximised width.
        drv::Click(dialog, IDC_CRASH_DETAILS);
        state = ReadPosition("WindowsState");
        width = ReadPosition("Width");
        EXPECT_FALSE(IsZoomed(dialog));  // the compact view is never maximised
        // Entering again restores the maximised state.
        drv::Click(dialog, IDC_CRASH_DETAILS);
        zoomedAgain = IsZoomed(dialog) != FALSE;
        drv::Click(dialog, IDC_CRASH_OK);
    });
    EXPECT_EQ(state, "3");
    EXPECT_EQ(width, "640");
    EXPECT_TRUE(zoomedAgain);
}

TEST_F(CrashExceptionDialog, FlatLookPaintsItsOwnCaptionAndKeepsFlatButtons) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    auto report = BuildReportHere(*options, kMessage);
    COLORREF band = CLR_INVALID;
    LONG_PTR detailsStyle = 0, buttonStyle = 0;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        // Forces the frame to be drawn now, so the pixel read next comes from the flat caption.
        RedrawWindow(dialog, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetWindowDC(dialog);
        // The caption's top band, just inside the frame.
        band = GetPixel(dc, GetSystemMetrics(SM_CXFIXEDFRAME) + 2, GetSystemMetrics(SM_CYFIXEDFRAME) + 1);
        ReleaseDC(dialog, dc);
        drv::Click(dialog, IDC_CRASH_DETAILS);
        detailsStyle = GetWindowLongPtrW(dialog, GWL_STYLE);
        buttonStyle = GetWindowLongPtrW(GetDlgItem(dialog, IDC_CRASH_OK), GWL_STYLE);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    // The gradient's first entry is its top row; the colour for either activation state is
    // accepted.
    const COLORREF active = FlatCaptionGradient(true, GetSystemMetrics(SM_CYSMCAPTION)).front();
    const COLORREF inactive = FlatCaptionGradient(false, GetSystemMetrics(SM_CYSMCAPTION)).front();
    EXPECT_TRUE(band == active || band == inactive) << std::hex << band;
    // The flat look keeps the details view's sizing frame and maximise box, but has no system
    // menu.
    EXPECT_NE(detailsStyle & WS_THICKFRAME, 0);
    EXPECT_NE(detailsStyle & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(detailsStyle & WS_SYSMENU, 0);
    EXPECT_NE(buttonStyle & BS_FLAT, 0);
}

TEST_F(CrashExceptionDialog, PlainLookHasTheSystemMenuAndRaisedButtons) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, true);
    // The look is set before the report is built and the dialog is shown.
    options->SetFlatDialogLook(false);
    auto report = BuildReportHere(*options, kMessage);
    LONG_PTR compactStyle = 0, detailsStyle = 0, buttonStyle = 0, boxStyle = 0;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        compactStyle = GetWindowLongPtrW(dialog, GWL_STYLE);
        drv::Click(dialog, IDC_CRASH_DETAILS);
        detailsStyle = GetWindowLongPtrW(dialog, GWL_STYLE);
        buttonStyle = GetWindowLongPtrW(GetDlgItem(dialog, IDC_CRASH_DETAILS), GWL_STYLE);
        boxStyle = GetWindowLongPtrW(GetDlgItem(dialog, IDC_CRASH_SCREENSHOT), GWL_STYLE);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    // The plain compact view has no system menu, sizing frame or maximise box; the details view
    // adds the first two.
    EXPECT_EQ(compactStyle & (WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(detailsStyle & WS_SYSMENU, 0);
    EXPECT_NE(detailsStyle & WS_THICKFRAME, 0);
    // Neither the Details button nor the screenshot box has the flat style.
    EXPECT_EQ(buttonStyle & BS_FLAT, 0);
    EXPECT_EQ(boxStyle & BS_FLAT, 0);
}

TEST_F(CrashExceptionDialog, UntickingSendDisablesTheScreenshotBox) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, true);
    auto report = BuildReportHere(*options, kMessage);
    RECT bounds{};
    const auto choices = RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        bounds = drv::WindowBounds(dialog);
        EXPECT_TRUE(drv::ControlVisible(dialog, IDC_CRASH_SEND));
        EXPECT_TRUE(drv::ControlVisible(dialog, IDC_CRASH_SCREENSHOT));
        EXPECT_TRUE(drv::ControlChecked(dialog, IDC_CRASH_SEND));
        EXPECT_TRUE(drv::ControlChecked(dialog, IDC_CRASH_SCREENSHOT));
        EXPECT_TRUE(drv::ControlEnabled(dialog, IDC_CRASH_SCREENSHOT));
        // Three clicks leave Send unticked, then ticked, then unticked again; the screenshot box
        // is enabled only while Send is ticked.
        drv::Click(dialog, IDC_CRASH_SEND);
        EXPECT_FALSE(drv::ControlChecked(dialog, IDC_CRASH_SEND));
        EXPECT_FALSE(drv::ControlEnabled(dialog, IDC_CRASH_SCREENSHOT));
        drv::Click(dialog, IDC_CRASH_SEND);
        EXPECT_TRUE(drv::ControlEnabled(dialog, IDC_CRASH_SCREENSHOT));
        drv::Click(dialog, IDC_CRASH_SEND);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    EXPECT_FALSE(choices.SendTicked);
    // The screenshot box keeps its tick while it is disabled, and choices reports that tick.
    EXPECT_TRUE(choices.ScreenshotTicked);
    // Both boxes shown: the bottom band is 34.
    const int expectedHeight = 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSMCAPTION) + 86 + 34;
    EXPECT_EQ(bounds.bottom - bounds.top, expectedHeight);
}

TEST_F(CrashExceptionDialog, SkippedDuplicateHasNoSendBox) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, true);
    auto report = BuildReportHere(*options, kMessage);
    TExceptionDialogInput input = Input(*options, *report);
    // A duplicate hides both boxes, even though the options send by SMTP and ask for a screenshot.
    input.Duplicate = true;
    bool sendVisible = true, screenshotVisible = true;
    RunExceptionDialog(input, [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        sendVisible = drv::ControlVisible(dialog, IDC_CRASH_SEND);
        screenshotVisible = drv::ControlVisible(dialog, IDC_CRASH_SCREENSHOT);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    EXPECT_FALSE(sendVisible);
    EXPECT_FALSE(screenshotVisible);
}

TEST_F(CrashExceptionDialog, MinimisedDetailsViewIsSavedAsShowCommandSix) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    auto report = BuildReportHere(*options, kMessage);
    std::string savedState;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        drv::Click(dialog, IDC_CRASH_DETAILS);
        // Minimised while the details view is showing.
        ShowWindow(dialog, SW_MINIMIZE);
        // Leaving the details view saves the show command of a minimised window.
        drv::Click(dialog, IDC_CRASH_DETAILS);
        savedState = ReadPosition("WindowsState");
        drv::Click(dialog, IDC_CRASH_OK);
    });
    EXPECT_EQ(savedState, "6");
}

TEST_F(CrashExceptionDialog, CopyBoxPutsTheReportOnTheClipboard) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    auto report = BuildReportHere(*options, kMessage);
    const auto choices = RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        drv::Click(dialog, IDC_CRASH_COPY);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    // The box only records the choice; the test then puts the report on the clipboard itself.
    ASSERT_TRUE(choices.CopyTicked);
    ASSERT_TRUE(CopyReportToClipboard(report->Parts.ReportText));
    std::string copied;
    // The clipboard is read from a thread of its own; CF_TEXT gives the text up to its terminating
    // zero.
    std::thread reader([&] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            copied = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    });
    reader.join();
    EXPECT_EQ(copied, report->Parts.ReportText);
    // The clipboard holds the full report, which runs past 1000 characters.
    EXPECT_GT(copied.size(), 1000u);
}

TEST_F(CrashExceptionDialog, TerminateThatTheHandlerCancelsShowsTheDialogAgain) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    // Action 0 with a count of 2: three errors, more than two, make the Terminate button show.
    options->SetTerminateAction(0);
    options->SetTerminateErrorCount(2);
    auto report = BuildReportHere(*options, kMessage);
    TExceptionDialogInput input = Input(*options, *report);
    input.ErrorCount = 3;
    std::vector<int> actions;
    // The first call cancels termination, so the dialog closes and is shown again. The second call
    // leaves terminate as it is and ends the dialog.
    input.BeforeTerminate = [&](int action, bool& terminate) {
        actions.push_back(action);
        if (actions.size() == 1) terminate = false;
    };
    std::wstring caption;
    bool shownAgain = false;
    const auto choices = RunExceptionDialog(input, [&] {
        HWND first = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(first, nullptr);
        caption = drv::ControlText(first, IDC_CRASH_TERMINATE);
        EXPECT_TRUE(drv::ControlVisible(first, IDC_CRASH_TERMINATE));
        drv::Click(first, IDC_CRASH_TERMINATE);
        // The cancelled answer closes the first window, and a new window follows.
        ASSERT_TRUE(drv::WaitForClose(first));
        HWND second = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(second, nullptr);
        shownAgain = true;
        drv::Click(second, IDC_CRASH_TERMINATE);
    });
    EXPECT_EQ(caption, L"&Terminate");
    EXPECT_TRUE(shownAgain);
    // Both calls came with the before-terminate action.
    EXPECT_EQ(actions, (std::vector<int>{kActionBeforeTerminate, kActionBeforeTerminate}));
    EXPECT_TRUE(choices.TerminateRequested);
}

TEST_F(CrashExceptionDialog, TerminateButtonNeedsMoreErrorsThanTheCount) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    options->SetTerminateErrorCount(2);
    auto report = BuildReportHere(*options, kMessage);
    TExceptionDialogInput input = Input(*options, *report);
    // Two errors against a count of 2: the button needs more errors than the count, so it stays
    // hidden.
    input.ErrorCount = 2;
    bool visible = true;
    RunExceptionDialog(input, [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        visible = drv::ControlVisible(dialog, IDC_CRASH_TERMINATE);
        drv::Click(dialog, IDC_CRASH_OK);
    });
    EXPECT_FALSE(visible);
}

TEST_F(CrashExceptionDialog, DialogThatCannotBeShownFallsBackToAMessageBoxAndRecordsTheError) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, false);
    auto report = BuildReportHere(*options, kMessage);
    TDialogTestFailures failures;
    TExceptionDialogInput input = Input(*options, *report);
    // The failures log receives the error that the dialog records when it cannot be shown.
    input.Failures = &failures.Log;
    // A module without the dialog's template.
    input.ResourceModule = GetModuleHandleW(L"kernel32.dll");
    std::wstring boxText;
    const auto choices = RunExceptionDialog(input, [&] {
        // The fallback is a message box with the same caption, answered through its OK button.
        HWND box = drv::WaitForDialog(L"Error.", IDOK);
        ASSERT_NE(box, nullptr);
        // Reads the box's text control, which must hold the exception message.
        boxText = drv::ControlText(box, 0xFFFF);
        drv::Click(box, IDOK);
    });
    EXPECT_FALSE(choices.Shown);
    EXPECT_EQ(boxText, Wide(kMessage));
    // The show failure is logged with its code and its message.
    EXPECT_EQ(failures.Log.LastErrorCode(), eeShowError);
    EXPECT_EQ(failures.Log.LastErrorMessage(), "Cannot show the DialogBox window.");
    // The remembered choices still decide delivery.
    EXPECT_TRUE(choices.SendTicked);
}

// EnumWindows callback. It skips windows of other processes and any window without the tabs
// control, which sets the exception dialog apart from the message box. On a match it stores the
// window and returns FALSE to stop the enumeration.
BOOL CALLBACK NoteExceptionDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !GetDlgItem(window, IDC_CRASH_TABS)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The exception dialog's window as soon as it exists, shown or not.
HWND ExceptionDialogWindow() {
    HWND found = nullptr;
    for (int i = 0; i < 5000 && !found; ++i) {
        EnumWindows(NoteExceptionDialog, reinterpret_cast<LPARAM>(&found));
        if (!found) Sleep(1);
    }
    return found;
}

TEST_F(CrashExceptionDialog, AnAnswerBeforeTheFirstPaintEndsTheDialogAsShown) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendSmtpServer, false);
    auto report = BuildReportHere(*options, kMessage);
    TDialogTestFailures failures;
    TExceptionDialogInput input = Input(*options, *report);
    input.Failures = &failures.Log;
    bool messageBox = false;
    const auto choices = RunExceptionDialog(input, [&] {
        // Queued while the dialog is being made: it is taken before the
        // dialog is first shown and painted.
        HWND dialog = ExceptionDialogWindow();
        ASSERT_NE(dialog, nullptr);
        // The click is posted, not sent, so it waits in the queue that the dialog is about to
        // read.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_CRASH_OK, BN_CLICKED), 0);
        // Had the answered dialog counted as never shown, the message box would follow.
        if (HWND box = drv::WaitForDialog(L"Error.", IDOK, 2000)) {
            messageBox = true;
            drv::Click(box, IDOK);
        }
    });
    // The early answer counts as shown: no fallback box appears and no show error is logged.
    EXPECT_TRUE(choices.Shown);
    EXPECT_FALSE(messageBox);
    EXPECT_NE(failures.Log.LastErrorCode(), eeShowError);
}

// The next record of the mailslot, waiting a little for one to arrive.
std::string NextMailslotRecord(HANDLE slot) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        DWORD next = MAILSLOT_NO_MESSAGE;
        if (GetMailslotInfo(slot, nullptr, &next, nullptr, nullptr) && next != MAILSLOT_NO_MESSAGE) {
            std::string record(next, '\0');
            DWORD read = 0;
            if (!ReadFile(slot, record.data(), next, &read, nullptr)) return {};
            record.resize(read);
            return record;
        }
        Sleep(20);
    }
    return {};
}

TEST_F(CrashExceptionDialog, CallStackRowWithALineAsksForTheSourceOverTheMailslot) {
    auto options = DialogTestOptions(TCrashModuleOptions::kSendNone, false);
    // Start tab 1 opens the details view on the call stack page, so the list read below belongs to
    // that page.
    options->SetDialogStartTab(1);
    auto report = BuildReportHere(*options, kMessage);
    // The slot is made before the dialog runs, so the dialog's requests have somewhere to arrive.
    HANDLE slot = CreateMailslotA("\\\\.\\mailslot\\Crashlog", 0, 0, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    std::vector<std::vector<std::wstring>> rows;
    std::string record, recordByEnter;
    bool dialogOpenAfterEnter = false;
    // Starts non-zero so that a count that is never read cannot pass.
    DWORD messagesAfterLineless = 1;
    bool linelessFound = false;
    RunExceptionDialog(Input(*options, *report), [&] {
        HWND dialog = drv::WaitForDialog(L"Error.", IDC_CRASH_OK);
        ASSERT_NE(dialog, nullptr);
        drv::Click(dialog, IDC_CRASH_DETAILS);
        HWND list = GetDlgItem(drv::CurrentPage(GetDlgItem(dialog, IDC_CRASH_TABS)), IDC_PAGE_CONTENT);
        rows = drv::ListRows(list, 6);
        const auto withLine = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return !row[5].empty(); });
        ASSERT_NE(withLine, rows.end());
        // Activating a row that has a line sends one record to the mailslot.
        drv::ActivateRow(list, static_cast<int>(withLine - rows.begin()));
        record = NextMailslotRecord(slot);
        // Enter on the row asks the same, and leaves the dialog open.
        drv::PressEnterOnRow(list, static_cast<int>(withLine - rows.begin()));
        recordByEnter = NextMailslotRecord(slot);
        dialogOpenAfterEnter = IsWindowVisible(dialog) != FALSE;
        const auto lineless = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[5].empty(); });
        if (lineless != rows.end()) {
            linelessFound = true;
            drv::ActivateRow(list, static_cast<int>(lineless - rows.begin()));
            DWORD next = 0;
            // Counts the messages waiting after a lineless row is activated; zero means that row
            // asked for nothing.
            GetMailslotInfo(slot, nullptr, &next, &messagesAfterLineless, nullptr);
        }
        drv::Click(dialog, IDC_CRASH_OK);
    });
    CloseHandle(slot);
    // A record is 2052 bytes: a 2048-byte field holding the unit's name up to a zero byte, then
    // the line as four little-endian bytes.
    ASSERT_EQ(record.size(), 2052u);
    EXPECT_EQ(recordByEnter, record);
    EXPECT_TRUE(dialogOpenAfterEnter);
    const auto withLine = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return !row[5].empty(); });
    ASSERT_NE(withLine, rows.end());
    EXPECT_EQ(Wide(record.c_str()), (*withLine)[2]);
    // Bytes 2A 00 00 00 give 42. The top byte is widened to 32 bits unsigned before its shift, so
    // a value of 0x80 or more cannot overflow int.
    const std::uint32_t line = static_cast<unsigned char>(record[2048]) |
                               static_cast<unsigned char>(record[2049]) << 8 |
                               static_cast<unsigned char>(record[2050]) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(record[2051])) << 24;
    EXPECT_EQ(std::to_wstring(line), (*withLine)[5]);
    ASSERT_TRUE(linelessFound) << "the stack has runtime frames without lines";
    EXPECT_EQ(messagesAfterLineless, 0u);
}

}  // namespace
}  // namespace brenvik
