/*
 * Installs the Windows versions of the facility's report steps: the exception dialog, the dialog
 * that asks for reproduce steps, the PNG screenshot writer and a mail sender that runs a progress
 * dialog; it also sends internal-error files through MAPI. Each installed lambda captures the
 * facility by reference, so the facility has to outlive its Steps and Failures hooks. The dialog
 * step copies the user's ticks back into the caller's choices. The send step builds a mail job
 * whose callbacks answer through the context's notifications, and it binds the progress dialog to
 * the mail progress for the length of one send.
 */
#include "crash/delivery/StandardReportSteps.h"

#include "crash/dialog/ExceptionDialog.h"
#include "crash/dialog/RequestDialog.h"
#include "crash/dialog/SendProgress.h"
#include "crash/win32/Win32CrashSocketReportMail.h"
#include "crash/win32/Win32Mapi.h"
#include "crash/win32/Win32Screenshot.h"

namespace brenvik {
namespace {

// Takes whatever follows the last backslash or slash; with neither, npos + 1 wraps to 0 and the
// whole path comes back, so "C:\logs\a.log" gives "a.log" and "a.log" stays "a.log".
std::string FileNamePart(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// Returns whether the dialog was really painted on screen; choices and terminate are written in
// either case from what the dialog returned.
bool ShowDialog(TCrashlog& facility, TReportStepContext& context, TReportChoices& choices, bool& terminate) {
    TExceptionDialogInput input(context.Parts, *context.Record.CallStack, *context.Record.ModulesList,
                                context.Options, ModuleFileName(nullptr));
    input.Chain = context.Record.CallChain;
    input.ErrorCount = context.ErrorCount;
    input.Duplicate = context.Duplicate;
    // Before terminating, the dialog asks here, and the context's Notify answer decides whether
    // the termination goes ahead.
    input.BeforeTerminate = [&context](int action, bool& proceed) { proceed = context.Notify(action); };
    input.Failures = &context.Failures;
    input.Trace = &facility.Trace;
    const TExceptionDialogChoices shown = ShowExceptionDialog(input);
    choices.Send = shown.SendTicked;
    choices.Screenshot = shown.ScreenshotTicked;
    choices.Copy = shown.CopyTicked;
    terminate = shown.TerminateRequested;
    return shown.Shown;
}

// The progress dialog follows the conversation while the report is mailed.
TMailProgress ProgressShownIn(TSendProgress& dialog) {
    TMailProgress progress;
    progress.Recipient = [&dialog](int current, int count) { dialog.SetRecipient(current, count); };
    progress.Status = [&dialog](const std::string& status) { dialog.SetSendStatus(status); };
    progress.Position = [&dialog](int percent) { dialog.SetSendProgress(percent); };
    progress.Finished = [&dialog] { dialog.Close(); };
    return progress;
}

// The report file is attached under the output log's file name, placed in the mail temporary
// folder.
void SendReport(TCrashlog& facility, TReportStepContext& context, const std::string& screenshotFile) {
    TReportMailJob job;
    job.MailText = context.Parts.MailText;
    job.ReproduceSteps = context.ReproduceSteps;
    job.ReportFilePath = MailTemporaryFolder() + FileNamePart(context.Options.OutputLogFile());
    job.ScreenshotPath = screenshotFile;
    job.BeforeSend = [&context](bool& send) { send = context.Notify(caBeforeSendMail); };
    job.OnFailure = [&context](bool& retry) { retry = context.NotifyError(caAfterSendMail); };
    job.AfterSend = [&context] { context.Notify(caAfterSendMail); };

    TSendProgress dialog;
    TMailProgress progress = ProgressShownIn(dialog);
    // Started is set here and not in ProgressShownIn because it needs the options and the host's
    // interactive-GUI flag.
    progress.Started = [&] { dialog.Start(context.Options, facility.ReportHost.InteractiveGui); };
    // The failure hooks can ask whether the progress dialog is open while the mail is sent; the
    // hook captures this local dialog, so it is cleared before the dialog goes out of scope.
    context.Failures.Hooks().SmtpProgressOpen = [&dialog] { return dialog.IsOpen(); };
    SendReportMailWin32(context.Options, job, context.Failures, progress);
    // Closing again here covers a send that returns without reporting Finished.
    dialog.Close();
    context.Failures.Hooks().SmtpProgressOpen = nullptr;
}

}  // namespace

void InstallStandardReportSteps(TCrashlog& facility) {
    facility.Steps.ShowExceptionDialog = [&facility](TReportStepContext& context, TReportChoices& choices,
                                                     bool& terminate) {
        return ShowDialog(facility, context, choices, terminate);
    };
    facility.Steps.AskReproduceSteps = [&facility](TReportStepContext& context) {
        return ShowRequestDialog(context.Options, facility.ReportHost.InteractiveGui, context.Duplicate);
    };
    facility.Steps.WriteScreenshot = WriteScreenshotPng;
    facility.Steps.SendReportMail = [&facility](TReportStepContext& context, const std::string& screenshotFile) {
        SendReport(facility, context, screenshotFile);
    };
    // Internal-error files go out through MAPI, with problems reported to the facility's own
    // failures.
    facility.Failures.Hooks().MailFile = [&facility](const std::string& fileName, const std::string& address,
                                                     const std::string& subject) {
        return SendInternalErrorMapi(fileName, address, subject, facility.Failures);
    };
}

}  // namespace brenvik
