/*
 * Records failures of the crash facility itself. It keeps the last delivery error code and message
 * under a mutex, writes warning and error lines to the trace and the optional debug output, and
 * shows message boxes through the caller's hooks. DescribeFailure turns a caught exception into
 * the TCrashFailure that StepFailed and InternalError take. TellOnce keeps one bit per code, so
 * each code shows its box at most once per log object. InternalError may dump the bytes at the
 * failure address and offer to mail the trace.
 */
#include "crash/report/CrashFailureLog.h"

#include <array>

#include "base/Exception.h"
#include "base/FilePath.h"
#include "crash/report/ReportFormat.h"

namespace brenvik {

namespace {

constexpr const char* kSupportAddress = "crashlog-support@morvane.pl";
constexpr const char* kBugAddress = "crashlog-bugs@morvane.pl";
constexpr const char* kBugSubject = "Crashlog 4.5.4 critical bug.";
// Number of bytes read at a failure address for the memory dump line.
constexpr std::size_t kDumpBytes = 32;

}  // namespace

const char* CrashLogErrorCodeName(TCrashLogErrorCode code) {
    switch (code) {
        case eeNone: return "eeNone";
        case eeShowError: return "eeShowError";
        case eeLogError: return "eeLogError";
        case eeEmailMAPIError: return "eeEmailMAPIError";
        case eeEmailShellError: return "eeEmailShellError";
        case eeEmailSMTPError: return "eeEmailSMTPError";
    }
    return "";
}

TCrashFailure DescribeFailure(const std::exception_ptr& caught) {
    TCrashFailure failure;
    try {
        // A null pointer throws nothing, so the result has no message and IsAbort is false.
        if (caught) std::rethrow_exception(caught);
    } catch (const EAbort& e) {
        failure.IsAbort = true;
        failure.Message = e.Message;
    } catch (const Exception& e) {
        failure.Message = e.Message;
    } catch (const std::exception& e) {
        failure.Message = e.what();
    } catch (...) {
    }
    return failure;
}

void TCrashFailureLog::ResetLastError() {
    std::lock_guard lock(mutex_);
    lastCode_ = eeNone;
    lastMessage_.clear();
}

void TCrashFailureLog::Warning(TCrashLogErrorCode code, const std::string& message) {
    {
        // The lock covers only the stored state, so the hooks below, which may show a modal box,
        // run without holding it.
        std::lock_guard lock(mutex_);
        lastCode_ = code;
        lastMessage_ = message;
    }
    const std::string line =
        std::string("[WARNING] - Code: ") + CrashLogErrorCodeName(code) + " - Message: \"" + message + "\"";
    trace_.AddLine(line);
    if (hooks_.DebugOutput) hooks_.DebugOutput(line);
    // The SMTP error box appears only while a send progress window is reported open.
    if (code == eeEmailSMTPError && hooks_.SmtpProgressOpen && hooks_.SmtpProgressOpen() && hooks_.MessageBox)
        hooks_.MessageBox(message, "Error.", kErrorBoxFlags);
}

void TCrashFailureLog::TellOnce(TCrashLogErrorCode code, const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        // The codes shown run from 0 to 5, so each fits one bit: eeLogError uses bit 4.
        const std::uint32_t bit = 1u << code;
        // The bit is tested and set under one lock, so each code passes here only once even across
        // threads.
        if (toldCodes_ & bit) return;
        toldCodes_ |= bit;
    }
    if (hooks_.MessageBox) hooks_.MessageBox(message, "Error.", kErrorBoxFlags);
}

void TCrashFailureLog::StepFailed(TCrashLogErrorCode code, const std::string& section, const TCrashFailure& failure) {
    // For section "Log", a message "disk full" becomes "[Log] disk full", and no message becomes
    // "General 'Log' error.".
    Warning(code, failure.Message ? "[" + section + "] " + *failure.Message : "General '" + section + "' error.");
}

void TCrashFailureLog::InternalError(const std::string& section, const TCrashFailure& failure) {
    // Aborts stay silent: no line, dump or offer.
    if (failure.IsAbort) return;
    const std::string message = failure.Message ? *failure.Message : "General internal error.";
    const std::string line = "[ERROR] - Section: " + section + " - Message: \"" + message + "\"";
    if (hooks_.DebugOutput) hooks_.DebugOutput(line);
    trace_.AddLine(line);
    std::array<std::uint8_t, kDumpBytes> bytes{};
    // The dump is written only for a known address whose full 32 bytes can be read. Each byte
    // appears as " $" plus two hex digits.
    if (failure.Address != 0 && memory_.Read(failure.Address, bytes.data(), bytes.size())) {
        std::string dump = "Memory Dump: ";
        for (std::uint8_t byte : bytes) dump += " $" + HexText(byte, 2);
        trace_.AddLine(dump);
    }
    // The trace is saved before the offer, so the file the user may mail exists.
    trace_.SaveAfterInternalError();
    if (trace_.Enabled()) OfferBugReport(message);
}

void TCrashFailureLog::OfferBugReport(const std::string& message) {
    if (!hooks_.MessageBox) return;
    const std::string question = "Error: '" + message +
                                 "'\r\n\r\nThis is an internal Crashlog bug.\r\n"
                                 "Do you want to send the bug information to Crashlog author?";
    // Any answer other than Yes (6) ends the offer.
    if (hooks_.MessageBox(question, "Probably internal bug", kBugQuestionFlags) != kYes) return;
    trace_.SaveAfterInternalError();
    // If the mail hook is missing or fails, an information box asks the user to send the file by
    // hand.
    if (hooks_.MailFile && hooks_.MailFile(trace_.FileName(), kSupportAddress, kBugSubject)) return;
    hooks_.MessageBox("The mail client could not be reached.\r\nPlease send the file \"" +
                          ShownPath(trace_.FileName()) + "\" manually to " + kBugAddress + ".",
                      "Information", kInformationFlags);
}

TCrashLogErrorCode TCrashFailureLog::LastErrorCode() const {
    std::lock_guard lock(mutex_);
    return lastCode_;
}

std::string TCrashFailureLog::LastErrorMessage() const {
    std::lock_guard lock(mutex_);
    return lastMessage_;
}

}  // namespace brenvik
