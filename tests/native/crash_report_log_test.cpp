/*
 * Tests the crash log file and the writer that fills it. TLogFile splits a text file into entries
 * that begin at a line starting with "Crashlog" and end at three empty lines, holds them in
 * memory, trims them to a maximum on Add, and finds duplicates by key lines. Save writes them back
 * through a side file named with ".new" appended. WriteCrashLog joins the user's steps to the
 * report, asks the action handler before saving, and records failed saves in a TCrashFailureLog
 * that can show a message box. Each file-based test works in a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "crash/report/CrashLogWriter.h"
#include "crash/report/TLogFile.h"
#include "crash_report_fakes.h"

namespace brenvik {
namespace {

namespace fs = std::filesystem;
// One line break ends the entry's last text line, and the other three are the empty lines that
// close an entry.
constexpr const char* kEnd = "\r\n\r\n\r\n\r\n";

// A folder of its own for each test, removed afterwards.
class CrashLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep folders apart across tests and across test
        // processes running at once.
        folder_ = fs::temp_directory_path() / ("brenvik_crash_log_" + std::to_string(::getpid()) + "_" + info->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path folder_;
};

// Builds one entry whose key lines "2.2" to "2.5" hold their values after ": ", the layout the
// duplicate check reads; it has no closing empty lines, so callers append kEnd themselves.
std::string Report(const std::string& address, const std::string& message) {
    return "Crashlog 4.5.4\r\n\r\nException:\r\n---\r\n  2.2 Address: " + address +
           "\r\n  2.3 Module : Brenvik.exe\r\n  2.4 Type   : EConvertError\r\n  2.5 Message: " + message + "\r\n";
}

TEST(CrashLogSplit, EntriesStartAtCrashlogLinesAndEndAtThreeEmptyLines) {
    const std::string text = std::string("Garbage before\r\nA Crashlog line: xCrashlog 1\r\n") +
                             "Crashlog 1\r\nA\r\n" + kEnd + "between\r\n" + "Crashlog 2\r\nB" + kEnd +
                             "\r\nCrashlog 3\r\ncut short";
    // "Garbage before", the line where "Crashlog" is not at the start, and "between" after a
    // closed entry all belong to no entry and are dropped.
    const std::vector<std::string> entries = TLogFile::SplitEntries(text);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "Crashlog 1\r\nA\r\n\r\n\r\n");
    EXPECT_EQ(entries[1], "Crashlog 2\r\nB\r\n\r\n\r\n");
    // Each split entry ends in exactly three line breaks after its last text: surplus breaks are
    // cut, and a short or missing tail is padded.
    EXPECT_EQ(entries[2], "Crashlog 3\r\ncut short\r\n\r\n\r\n");
    EXPECT_EQ(TLogFile::SplitEntries("Crashlog 4\r\nx\r\n\r\n").at(0), "Crashlog 4\r\nx\r\n\r\n\r\n");
    EXPECT_TRUE(TLogFile::SplitEntries("no entries at all\r\n").empty());
    EXPECT_TRUE(TLogFile::SplitEntries("").empty());
}

TEST_F(CrashLogFileTest, ReadSaveAndReadAgainKeepsEveryEntryWhole) {
    const std::string path = PathOf("Tool.clog");
    // Text before the first entry, and an extra line break after each kEnd, surround the two
    // entries.
    WriteFile(path, "Text before the first entry\r\n" + Report("00000001", "One.") + kEnd + "\r\n" +
                        Report("00000002", "Two.") + kEnd + "\r\n");
    TLogFile log(path);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].substr(0, 16), "Crashlog 4.5.4\r\n");
    log.Save();
    // Save drops the text before the first entry and writes each stored entry followed by one more
    // line break; reading that file again gives the same entries.
    EXPECT_EQ(ReadFile(path), Report("00000001", "One.") + "\r\n\r\n\r\n" + Report("00000002", "Two.") + "\r\n\r\n\r\n");
    EXPECT_EQ(TLogFile(path).Entries(), log.Entries());

    // A missing file is an empty log, created on save.
    TLogFile fresh(PathOf("New.clog"));
    EXPECT_TRUE(fresh.Entries().empty());
    fresh.Add(Report("00000003", "Three."), 32);
    fresh.Save();
    // An entry given to Add keeps the whole kEnd appended, so the file holds the report, kEnd, and
    // the line break Save adds.
    EXPECT_EQ(ReadFile(PathOf("New.clog")), Report("00000003", "Three.") + kEnd + "\r\n");
}

TEST_F(CrashLogFileTest, AddKeepsTheNewestEntriesUpToTheMaximum) {
    TLogFile log(PathOf("Max.clog"));
    for (const char* address : {"1", "2", "3"}) log.Add(Report(address, "m."), 3);
    ASSERT_EQ(log.Entries().size(), 3u);
    // At the maximum of 3, the oldest entry is dropped, which leaves addresses 2, 3 and 4.
    log.Add(Report("4", "m."), 3);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_NE(log.Entries()[0].find("Address: 2"), std::string::npos);
    EXPECT_NE(log.Entries()[2].find("Address: 4"), std::string::npos);
    // Add stores the report text as given, with kEnd appended.
    EXPECT_EQ(log.Entries()[2], Report("4", "m.") + kEnd);
    log.Add(Report("5", "m."), 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    // A maximum below one still keeps the entry just added, so exactly one entry remains.
    log.Add(Report("6", "m."), -4);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].find("Address: 6"), std::string::npos);
}

TEST_F(CrashLogFileTest, BlankLinesTypedByTheUserDoNotSplitTheEntry) {
    const std::string path = PathOf("Steps.clog");
    TLogFile log(path);
    // The steps contain four empty lines in a row, more than the three that close an entry.
    log.Add(Report("1", "m.") + "Steps:\r\nfirst\r\n\r\n\r\n\r\n\r\nsecond", 32);
    log.Save();
    const TLogFile reread(path);
    // Reading the file back still gives one entry that includes the text after those empty lines.
    ASSERT_EQ(reread.Entries().size(), 1u);
    EXPECT_NE(reread.Entries()[0].find("second"), std::string::npos);
}

TEST_F(CrashLogFileTest, UnwritableOrUnreadableLogsRaise) {
    TLogFile homeless(PathOf("missing/Tool.clog"));
    homeless.Add(Report("1", "m."), 32);
    // Save does not create missing folders: it raises ECrashLogError, and the folder stays absent.
    EXPECT_THROW(homeless.Save(), ECrashLogError);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));

    // A folder in the log's place cannot be read as a log: nothing may
    // replace it with a log that lost its entries.
    fs::create_directories(folder_ / "Busy.clog");
    // A directory at the log's path raises on reading instead of giving an empty log that a later
    // save would write over.
    EXPECT_THROW(TLogFile(PathOf("Busy.clog")), ECrashLogError);
    TCrashModuleOptions options("C:\\App\\Tool.exe", false);
    options.SetOutputPath(PathOf("Busy.clog"));
    options.SetReportFlags(TCrashModuleOptions::kSkipDuplicates);
    // When the log cannot be read, the duplicate check answers false instead of raising.
    EXPECT_FALSE(IsDuplicateError(options, {"1", "Brenvik.exe", "EConvertError", "m."}));
}

TEST_F(CrashLogFileTest, FailedSaveLeavesTheOldLogByteForByte) {
    const std::string path = PathOf("Tool.clog");
    TLogFile log(path);
    log.Add(Report("1", "first."), 32);
    log.Save();
    const std::string before = ReadFile(path);

    TLogFile grown(path);
    grown.Add(Report("2", "second."), 32);
    // A directory at the side-file path makes writing the new text fail.
    fs::create_directories(folder_ / "Tool.clog.new");  // the new text has nowhere to go
    EXPECT_THROW(grown.Save(), ECrashLogError);
    // The failed save leaves the old log unchanged.
    EXPECT_EQ(ReadFile(path), before);

    fs::remove(folder_ / "Tool.clog.new");
    grown.Save();
    EXPECT_EQ(TLogFile(path).Entries().size(), 2u);
    // After a successful save, the side file no longer exists.
    EXPECT_FALSE(fs::exists(folder_ / "Tool.clog.new"));
}

TEST(CrashLogDuplicate, MatchesOnEveryKeyLineOfOneEntry) {
    // The file cannot exist, so the log starts empty; this test only uses entries added in memory.
    TLogFile log("/nonexistent/folder/none.clog");
    const std::vector<std::string> keys{"2.2", "2.3", "2.4", "2.5"};
    const std::vector<std::string> values{"0040ABCD", "Brenvik.exe", "EConvertError", "Bad value."};
    EXPECT_FALSE(log.IsDuplicate(keys, values));

    // This entry has the right message but no 2.2 line, so it cannot match.
    log.Add("Crashlog 4.5.4\r\n\r\nException:\r\n---\r\n  2.5 Message: Bad value.\r\n", 32);  // no address line
    log.Add(Report("0040ABCD", "Bad value. Really."), 32);
    log.Add(Report("0040ABC", "Bad value."), 32);
    // An extra word in the message and a missing digit in the address both fail: each value must
    // match in full, not as a prefix.
    EXPECT_FALSE(log.IsDuplicate(keys, values));
    log.Add(Report("0040ABCD", "Bad value."), 32);
    log.Add(Report("00000001", "Other."), 32);
    // One entry that matches every key is enough, even when other entries follow it.
    EXPECT_TRUE(log.IsDuplicate(keys, values));

    // Aligned key lines match too: only the text after ": " counts.
    TLogFile aligned("/nonexistent/folder/none.clog");
    aligned.Add("Crashlog 4.5.4\r\n  2.2 Address      : X\r\n  2.3 Module       : M\r\n", 32);
    EXPECT_TRUE(aligned.IsDuplicate({"2.2", "2.3"}, {"X", "M"}));
    // An empty value does not match "M".
    EXPECT_FALSE(aligned.IsDuplicate({"2.2", "2.3"}, {"X", ""}));
}

// Writer tests: the log is Tool.clog in the test folder, the report and mail text start out equal,
// and the action handler records each call with the proceed flag it received, and can refuse the
// before-save action.
class CrashLogWriteTest : public CrashLogFileTest {
protected:
    void SetUp() override {
        CrashLogFileTest::SetUp();
        logPath_ = PathOf("Tool.clog");
        options_.SetOutputPath(logPath_);
        parts_.ReportText = Report("0040ABCD", "Bad value.");
        parts_.MailText = parts_.ReportText;
        parts_.General = {"0040ABCD", "Brenvik.exe", "EConvertError", "Bad value."};
        notifications_.Action = [this](int action, bool& proceed) {
            calls_.push_back("action " + std::to_string(action) + (proceed ? " proceed" : " stop"));
            if (action == kActionBeforeSaveLog && stopBeforeSave_) proceed = false;
        };
    }

    TCrashModuleOptions options_{"C:\\App\\Tool.exe", false};
    std::string logPath_;
    TCrashReportParts parts_;
    TCrashLogNotifications notifications_;
    std::vector<std::string> calls_;
    bool stopBeforeSave_ = false;
    testing::FakeMemory memory_;
    // The trace clock always returns a default-constructed time, so the output does not change
    // from run to run.
    TCrashTrace trace_{"C:\\App\\Tool.exe", [] { return TCrashDateTime{}; }};
    TCrashFailureLog failures_{trace_, memory_};
};

TEST_F(CrashLogWriteTest, StepsJoinTheReportWhichIsLoggedAndMailed) {
    options_.SetReportFlags(TCrashModuleOptions::kAskReproduceSteps);
    WriteCrashLog(parts_, options_, false, "Clicked Import.", notifications_, failures_);
    // With kAskReproduceSteps, the steps follow an empty line, "Request:" and a line of 40 dashes.
    const std::string expected = Report("0040ABCD", "Bad value.") + "\r\nRequest:\r\n" + std::string(40, '-') +
                                 "\r\nClicked Import.";
    EXPECT_EQ(parts_.ReportText, expected);
    EXPECT_EQ(parts_.MailText, expected);
    EXPECT_EQ(ReadFile(logPath_), expected + kEnd + "\r\n");
    // Actions 2 and 3 are called in that order; 3 is kActionBeforeSaveLog, the action that
    // stopBeforeSave_ refuses.
    EXPECT_EQ(calls_, (std::vector<std::string>{"action 2 proceed", "action 3 proceed"}));
    EXPECT_EQ(failures_.LastErrorCode(), eeNone);

    // Without the flag, or without an answer, the report stays as it is.
    TCrashReportParts plain;
    plain.ReportText = "Crashlog x\r\n";
    options_.SetReportFlags(0);
    WriteCrashLog(plain, options_, false, "ignored", notifications_, failures_);
    EXPECT_EQ(plain.ReportText, "Crashlog x\r\n");
    // Without the flag the steps are ignored, but the report is still logged, as a second entry.
    EXPECT_EQ(TLogFile(logPath_).Entries().size(), 2u);
}

TEST_F(CrashLogWriteTest, DuplicatesAreRecognisedAndNotLoggedAgain) {
    options_.SetReportFlags(TCrashModuleOptions::kSkipDuplicates | TCrashModuleOptions::kAskReproduceSteps);
    EXPECT_FALSE(IsDuplicateError(options_, parts_.General));
    WriteCrashLog(parts_, options_, false, "", notifications_, failures_);
    // Once logged, the same four items count as a duplicate.
    EXPECT_TRUE(IsDuplicateError(options_, parts_.General));
    TCrashExceptionItems other = parts_.General;
    other.Message = "Bad value";
    // A message that differs only in its last character is not a duplicate.
    EXPECT_FALSE(IsDuplicateError(options_, other));
    options_.SetReportFlags(0);
    // Without kSkipDuplicates, nothing counts as a duplicate.
    EXPECT_FALSE(IsDuplicateError(options_, parts_.General));

    const std::string before = parts_.ReportText;
    // With the third argument true, the steps are not joined and no entry is added.
    WriteCrashLog(parts_, options_, true, "Steps", notifications_, failures_);
    EXPECT_EQ(parts_.ReportText, before);
    EXPECT_EQ(TLogFile(logPath_).Entries().size(), 1u);
}

TEST_F(CrashLogWriteTest, WholeLogMailAndDeclinedSave) {
    WriteFile(logPath_, Report("00000001", "Old.") + kEnd);
    options_.SetSendWholeLog(true);
    stopBeforeSave_ = true;
    WriteCrashLog(parts_, options_, false, "", notifications_, failures_);
    // With the whole log sent, the mail text is the existing entries plus the new report, laid out
    // as Save would write the log; this still happens when the save is declined.
    EXPECT_EQ(parts_.MailText, Report("00000001", "Old.") + "\r\n\r\n\r\n" + parts_.ReportText + kEnd + "\r\n");
    EXPECT_EQ(ReadFile(logPath_), Report("00000001", "Old.") + kEnd);  // the handler declined the save
    EXPECT_EQ(calls_, (std::vector<std::string>{"action 2 proceed", "action 3 stop"}));

    // Without SaveLogFile nobody is notified and nothing is written.
    calls_.clear();
    options_.SetSaveLogFile(false);
    stopBeforeSave_ = false;
    WriteCrashLog(parts_, options_, false, "", notifications_, failures_);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(ReadFile(logPath_), Report("00000001", "Old.") + kEnd);
}

TEST_F(CrashLogWriteTest, FailedSaveIsRecordedAndCanBeRetried) {
    options_.SetReportFlags(TCrashModuleOptions::kAskReproduceSteps);
    logPath_ = PathOf("later/Tool.clog");
    options_.SetOutputPath(logPath_);
    int errors = 0;
    // The handler runs after the failure has been recorded; it creates the folder and asks for
    // exactly one retry.
    notifications_.ActionError = [&](int action, bool& retry) {
        ++errors;
        EXPECT_EQ(action, kActionErrorSaveLog);
        EXPECT_EQ(failures_.LastErrorCode(), eeLogError);
        EXPECT_EQ(failures_.LastErrorMessage(), "[Log] Cannot create file \"" + logPath_ + "\".");
        fs::create_directories(folder_ / "later");
        retry = errors == 1;
    };
    WriteCrashLog(parts_, options_, false, "Steps.", notifications_, failures_);
    EXPECT_EQ(errors, 1);
    const std::vector<std::string> entries = TLogFile(logPath_).Entries();
    ASSERT_EQ(entries.size(), 1u);
    // The steps appear once, although the save ran twice.
    EXPECT_EQ(entries[0].find("Steps."), entries[0].rfind("Steps."));  // joined once despite the retry
    EXPECT_EQ(calls_, (std::vector<std::string>{"action 2 proceed", "action 3 stop"}));

    // A save that failed for good is recorded, and shown to the user the first time only.
    std::vector<std::string> boxes;
    // Counts every message box shown and returns 1 in place of a user answer.
    failures_.Hooks().MessageBox = [&](const std::string& text, const std::string&, std::uint32_t) {
        boxes.push_back(text);
        return 1;
    };
    notifications_.ActionError = nullptr;
    options_.SetOutputPath(PathOf("nowhere/Tool.clog"));
    WriteCrashLog(parts_, options_, false, "", notifications_, failures_);
    EXPECT_EQ(failures_.LastErrorCode(), eeLogError);
    WriteCrashLog(parts_, options_, false, "", notifications_, failures_);
    // The second failed write records the error again but shows no second box.
    EXPECT_EQ(boxes, std::vector<std::string>{"[Log] Cannot create file \"" + PathOf("nowhere/Tool.clog") + "\"."});
}

}  // namespace
}  // namespace brenvik
