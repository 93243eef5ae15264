/*
 * Checks `ShowIntraWebError`, which escapes a message for an HTML page, shows it through host
 * hooks, and keeps one marked style block in the page headers. The fixture's hooks check that they
 * get the registered application and controller addresses, record what is shown, and can be made
 * to fail. Failures go to a `TCrashFailureLog` whose last code and message the tests read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Exception.h"
#include "crash/web/IntraWebError.h"
#include "crash_report_fakes.h"

namespace brenvik {
namespace {

// The style and title that the call places between the crashlog start and end markers.
constexpr const char* kStyle =
    "<style>.BUTNOKCSS {position:absolute;left:8px;top:8px}.TEXTMESSAGECSS {position:absolute;left:8px;top:41px;"
    "FONT-FAMILY: Lucida Console,Courier}</style><title>Error</title>";

class CrashIntraWebTest : public ::testing::Test {
protected:
    CrashIntraWebTest() {
        hooks_.Application = &application_;
        hooks_.ServerController = &controller_;
        // Returns null instead of the header list when `headersMissing_` is set.
        hooks_.HtmlHeaders = [this](void* controller) {
            EXPECT_EQ(controller, &controller_);
            return headersMissing_ ? nullptr : &headers_;
        };
        hooks_.ShowMessage = [this](void* application, const std::string& text, int kind) {
            EXPECT_EQ(application, &application_);
            // Throws when `showFails_` is set, so the test can see how a failing show is recorded.
            if (showFails_) throw Exception("Session ended.");
            shown_.push_back(std::to_string(kind) + ":" + text);
        };
    }

    int application_ = 0, controller_ = 0;
    bool headersMissing_ = false, showFails_ = false;
    std::vector<std::string> headers_;
    std::vector<std::string> shown_;
    TIntraWebHooks hooks_;
    testing::FakeMemory memory_;
    // The trace gets a clock returning a default date, so no real time enters the log.
    TCrashTrace trace_{"C:\\App\\Tool.exe", [] { return TCrashDateTime{}; }};
    TCrashFailureLog failures_{trace_, memory_};
};

TEST_F(CrashIntraWebTest, MessageGetsHardBlanksAndStyleBlockIsReplacedNotAdded) {
    headers_.push_back("<meta a>");
    headers_.push_back("<meta b>");
    EXPECT_TRUE(ShowIntraWebError(hooks_, "Error", "Access violation <at> 1", failures_));
    // Spaces become &nbsp; and angle brackets are escaped; 2 is the message kind passed.
    EXPECT_EQ(shown_, std::vector<std::string>{"2:Access&nbsp;violation&nbsp;&lt;at&gt;&nbsp;1"});
    const std::string block = std::string("<!--crashlog_start-->") + kStyle + "<!--crashlog_end-->";
    // The marked block is appended to the last header entry rather than added as a new entry.
    EXPECT_EQ(headers_, (std::vector<std::string>{"<meta a>", "<meta b>" + block}));

    EXPECT_TRUE(ShowIntraWebError(hooks_, "Error", "Second", failures_));
    // The second call finds the markers and replaces the block, so the headers stay the same.
    EXPECT_EQ(headers_, (std::vector<std::string>{"<meta a>", "<meta b>" + block}));
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(failures_.LastErrorCode(), eeNone);
}

TEST_F(CrashIntraWebTest, StrayEndMarkerBeforeTheBlockDoesNotStopTheReplacement) {
    headers_.push_back("<!--crashlog_end-->x<!--crashlog_start-->old<!--crashlog_end-->y");
    EXPECT_TRUE(ShowIntraWebError(hooks_, "Error", "M", failures_));
    // Only the start marker and the end marker after it are taken out together with "old". The
    // stray end marker and the text around it stay, and the new block is appended at the end.
    EXPECT_EQ(headers_, (std::vector<std::string>{std::string("<!--crashlog_end-->xy<!--crashlog_start-->") +
                                                   kStyle + "<!--crashlog_end-->"}));
}

TEST_F(CrashIntraWebTest, MissingPiecesAndFailuresAreRecorded) {
    headersMissing_ = true;
    // A missing header list is logged as a show error, but the message is still shown and the call
    // returns true.
    EXPECT_TRUE(ShowIntraWebError(hooks_, "Error", "M", failures_)) << "the message still shows";
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_EQ(failures_.LastErrorCode(), eeShowError);
    EXPECT_EQ(failures_.LastErrorMessage(), "IntraWeb: HTMLHeaders = nil.");

    showFails_ = true;
    EXPECT_FALSE(ShowIntraWebError(hooks_, "Error", "M", failures_));
    // A throwing show makes the call return false and logs the exception's text with an
    // "[IntraWeb]" prefix.
    EXPECT_EQ(failures_.LastErrorMessage(), "[IntraWeb] Session ended.");

    hooks_.ServerController = nullptr;
    EXPECT_FALSE(ShowIntraWebError(hooks_, "Error", "M", failures_));
    EXPECT_EQ(failures_.LastErrorMessage(),
              "IntraWeb: IntraWebApplication e/o IntraWebServerController are set to nil.");
    EXPECT_TRUE(hooks_.Present());
    // Default hooks, with no application or controller set, count as absent.
    EXPECT_FALSE(TIntraWebHooks{}.Present());
}

}  // namespace
}  // namespace brenvik
