/*
 * Implements one module's crash options. Every setter goes through Store, which calls ChangeCheck,
 * and ChangeCheck calls the virtual Changed only when no update scope is open, publishing is on
 * and the environment calls this module its own. SetDefaults and Assign wrap their steps in a
 * TCrashOptionsUpdate, so each gives one notification at the end. TCrashModuleOptionsEx publishes
 * the saved options block on each change, and for the own module's options it ties Active and
 * FreezeCheck to the freeze watchdog. OutputFile and OutputLogFile derive the log file path from
 * Windows-style path parts.
 */
#include "crash/options/TCrashModuleOptions.h"

#include <algorithm>
#include <cctype>

#include "base/Exception.h"
#include "base/FilePath.h"

namespace brenvik {
namespace {

const char kDefaultSmtpFrom[] = "crash-report@brenvik.invalid";
const char kDefaultFreezeMessage[] = "The application seems to be frozen.";

// Windows file-name parts: the folder ends at the last backslash or drive colon.
std::size_t NameStart(const std::string& fileName) {
    // A drive colon ends the folder too: in "C:log.clog" the name starts at index 2.
    std::size_t delimiter = fileName.find_last_of("\\:");
    return delimiter == std::string::npos ? 0 : delimiter + 1;
}

std::string FolderPart(const std::string& fileName) { return fileName.substr(0, NameStart(fileName)); }
std::string NamePart(const std::string& fileName) { return fileName.substr(NameStart(fileName)); }

std::size_t ExtensionStart(const std::string& fileName) {
    std::size_t dot = fileName.rfind('.');
    // A dot inside the folder part is not an extension: for "C:\a.b\log" this returns the string's
    // size.
    return dot == std::string::npos || dot < NameStart(fileName) ? fileName.size() : dot;
}

std::string LowerAscii(std::string text) {
    // Each char goes to tolower as unsigned char, because passing a negative value is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

TCrashModuleOptions::TCrashModuleOptions(std::string moduleName, bool publishChanges,
                                         CrashOptionsEnvironment* environment)
    : environment_(environment), publishChanges_(publishChanges), moduleName_(std::move(moduleName)) {
    // Edits to either filter list notify through the same check as the setters.
    filterClasses_.OnChange = [this] { ChangeCheck(); };
    filterMessages_.OnChange = [this] { ChangeCheck(); };
    // Inside the constructor, virtual calls reach only this class's members, so the guard's
    // closing notification runs the empty base Changed, never an override.
    SetDefaults();
    updateDepth_ = 0;
}

void TCrashModuleOptions::EndUpdate() {
    // Each EndUpdate runs the check. In nested scopes only the outermost end notifies, and it does
    // so even when nothing changed.
    --updateDepth_;
    ChangeCheck();
}

void TCrashModuleOptions::ChangeCheck() {
    if (updateDepth_ <= 0 && publishChanges_ && environment_ && environment_->IsOwnModule(moduleName_)) Changed();
}

void TCrashModuleOptions::SetActive(bool value) { Store(active_, value); }

void TCrashModuleOptions::SetFreezeCheck(bool value) { Store(freezeCheck_, value); }

void TCrashModuleOptions::SetDefaults() {
    // The guard holds back the notification from every setter below and ends the scope even if a
    // step throws.
    TCrashOptionsUpdate update(*this);
    const auto& texts = DefaultCrashTexts();
    for (int i = 0; i < kCrashTextCount; ++i) SetText(i, texts[static_cast<std::size_t>(i)]);
    // These two flags are stored directly, bypassing the virtual setters, so loading defaults
    // never starts or stops the watchdog.
    Store(freezeCheck_, false);
    SetFreezeTimeout(60);
    SetFreezeMessage(kDefaultFreezeMessage);
    SetSmtpFrom(kDefaultSmtpFrom);
    SetSmtpServer("");
    SetSmtpPort(25);
    SetSmtpUser("");
    SetSmtpPassword("");
    SetShowSendProgress(true);
    SetProjectEnabled(true);
    SetSaveLogFile(true);
    SetDialogStartTab(0);
    SetFlatDialogLook(true);
    SetUseFilter(true);
    SetShowReport(true);
    SetReportInBody(false);
    SetSendWholeLog(false);
    SetAttachScreenshot(false);
    SetTerminateButtonAfterErrors(true);
    SetTerminateAction(1);
    SetReportFlags(0);
    SetLogItems(0xFFFFFFFF);
    SetMaxLogEntries(32);
    SetTerminateErrorCount(3);
    SetOutputPath("");
    SetMailRecipients("");
    SetMailSubject("");
    SetMailBody("");
    SetSendMode(kSendNone);
    Store(active_, true);
}

void TCrashModuleOptions::Assign(const TCrashModuleOptions* source) {
    if (!source) throw EConvertError("Impossible to assign nil as TCrashModuleOptions.");
    // Self-assignment returns at once and gives no notification.
    if (source == this) return;
    TCrashOptionsUpdate update(*this);
    filterClasses_.Assign(source->filterClasses_);
    filterMessages_.Assign(source->filterMessages_);
    for (int i = 0; i < kCrashTextCount; ++i) SetText(i, source->GetText(i));
    SetProjectEnabled(source->projectEnabled_);
    SetSaveLogFile(source->saveLogFile_);
    SetFlatDialogLook(source->flatDialogLook_);
    // This is the virtual setter, so for TCrashModuleOptionsEx it may switch the watchdog. Active
    // and the module name are not copied.
    SetFreezeCheck(source->freezeCheck_);
    SetFreezeTimeout(source->freezeTimeout_);
    SetFreezeMessage(source->freezeMessage_);
    SetSmtpFrom(source->smtpFrom_);
    SetSmtpServer(source->smtpServer_);
    SetSmtpPort(source->smtpPort_);
    SetSmtpUser(source->smtpUser_);
    SetSmtpPassword(source->smtpPassword_);
    SetShowSendProgress(source->showSendProgress_);
    SetDialogStartTab(source->dialogStartTab_);
    SetUseFilter(source->useFilter_);
    SetShowReport(source->showReport_);
    SetReportInBody(source->reportInBody_);
    SetSendWholeLog(source->sendWholeLog_);
    SetAttachScreenshot(source->attachScreenshot_);
    SetTerminateButtonAfterErrors(source->terminateButtonAfterErrors_);
    SetTerminateAction(source->terminateAction_);
    SetReportFlags(source->reportFlags_);
    SetMaxLogEntries(source->maxLogEntries_);
    SetTerminateErrorCount(source->terminateErrorCount_);
    SetOutputPath(source->outputPath_);
    SetMailRecipients(source->mailRecipients_);
    SetMailSubject(source->mailSubject_);
    SetMailBody(source->mailBody_);
    SetSendMode(source->sendMode_);
    SetLogItems(source->logItems_);
}

std::string TCrashModuleOptions::OutputFile(const std::string& defaultFileName) const {
    // The configured path is 8-bit text; the module's file name is already a path.
    const std::string outputPath = PathFromAnsi(outputPath_);
    // The comparison ignores case, so "D:\x\My.CLOG" is returned unchanged. A path with no
    // extension gives an empty suffix and falls through.
    if (LowerAscii(outputPath.substr(ExtensionStart(outputPath))) == ".clog") return outputPath;
    std::string folder = outputPath.empty() ? FolderPart(defaultFileName) : outputPath;
    // With OutputPath "D:\Logs" and default "C:\App\app.clog", the folder becomes "D:\Logs\" and
    // the result "D:\Logs\app.clog".
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder + NamePart(defaultFileName);
}

std::string TCrashModuleOptions::OutputLogFile() const {
    // "C:\App\app.exe" becomes "C:\App\app.clog", which then goes through OutputFile's folder
    // rules.
    return OutputFile(moduleName_.substr(0, ExtensionStart(moduleName_)) + ".clog");
}

void TCrashModuleOptionsEx::Changed() {
    // The base Changed runs first. After it, the whole options set is saved behind a leading byte
    // 1 and handed to the environment.
    TCrashModuleOptions::Changed();
    if (!Environment()) return;
    TCrashStreamWriter block;
    block.WriteByte(1);
    SaveToStream(block);
    Environment()->PublishOptions(block.Bytes());
}

void TCrashModuleOptionsEx::SetActive(bool value) {
    // Unlike the base setter, StoreActive skips ChangeCheck, so this override never notifies or
    // publishes.
    if (!Environment() || !Environment()->IsOwnModuleOptions(*this)) {
        StoreActive(value);
        return;
    }
    // An unchanged value returns early, so the watchdog is not switched again.
    if (value == Active()) return;
    StoreActive(value);
    // The watchdog runs only while both Active and FreezeCheck are on.
    Environment()->RunFreezeWatchdog(value && FreezeCheck());
}

void TCrashModuleOptionsEx::SetFreezeCheck(bool value) {
    if (!Environment() || !Environment()->IsOwnModuleOptions(*this)) {
        StoreFreezeCheck(value);
        return;
    }
    if (value == FreezeCheck()) return;
    StoreFreezeCheck(value);
    Environment()->RunFreezeWatchdog(value && Active());
}

}  // namespace brenvik
