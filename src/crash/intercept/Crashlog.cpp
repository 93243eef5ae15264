/*
 * Builds, starts and tears down the process-wide crash-report facility. The constructor sets up
 * the trace, failure log, web hosts, main-thread identity and two shared sections, and registers
 * the options environment. Start then installs raise capture, unhandled-exception handlers, thread
 * and extension hooks and the freeze watchdog, and marks the instance active. The destructor
 * removes those only for the active instance and saves the trace last. TCrashlogUnit keeps the
 * running instance in a file-scope pointer and sets its phase flags.
 */
#include "crash/intercept/Crashlog.h"

#include <cstring>

#include "base/FilePath.h"
#include "crash/hook/Hooks.h"
#include "crash/intercept/RaiseRecord.h"
#include "crash/intercept/UnhandledExceptions.h"
#include "crash/win32/Win32CrashModules.h"

namespace brenvik {
namespace {

// Set by Start and cleared by the destructor of that same instance, so a constructed but unstarted
// facility is never Active.
TCrashlog* activeFacility = nullptr;

constexpr char kNoDataBlockNotice[] =
    "Note: this program carries no CLDATA data block (it was built without the crash-reporting build step, "
    "brenvik_add_crash_reporting): its call stack names no source files or lines, and its report options are "
    "the built-in defaults.";

std::string CurrentDirectory() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, path);
    // A zero length means failure, and MAX_PATH or more is the buffer size the path would need;
    // both give an empty string.
    return length > 0 && length < MAX_PATH ? PathFromWide(std::wstring(path, length)) : std::string();
}

std::string LastCommandLineParameter(const CrashSystemInfo& system) {
    const std::vector<std::string> parameters = system.CommandLineParameters();
    return parameters.empty() ? std::string() : parameters.back();
}

std::string SectionName(HMODULE module, const char* kind) {
    std::string name = PublishedOptionsSectionName(GetCurrentProcessId(), module);
    // The published name is taken to end in "MODULE", which is swapped for the kind, so
    // "...MODULE" becomes "...EXCEPT".
    return name.substr(0, name.size() - std::strlen("MODULE")) + kind;
}

// The length goes first as four raw bytes in the machine's order, so on Windows "abc" appends 03
// 00 00 00 61 62 63.
void AppendLengthPrefixed(std::string& block, const std::string& text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    block.append(reinterpret_cast<const char*>(&length), sizeof length);
    block += text;
}

// GetCurrentThread gives a pseudo-handle meaning whichever thread uses it, so a real handle is
// duplicated for the watchdog to suspend and inspect the main thread; null when duplication fails.
HANDLE DuplicateCurrentThread() {
    HANDLE handle = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle,
                    THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, 0);
    return handle;
}

}  // namespace

TCrashlog* TCrashlog::Active() { return activeFacility; }

TCrashlog::TCrashlog()
    : Trace(ModuleFileName(CrashFacilityModule()), [this] { return System.Now(); }),
      Failures(Trace, Memory),
      WebSystem(CrashFacilityModule()),
      WebPage(WebSystem, Failures),
      MainThreadId(GetCurrentThreadId()),
      MainStackTop(CurrentStackTop()),
      MainSlot(GetCurrentThreadId()),
      exceptSection_(SectionName(CrashFacilityModule(), "EXCEPT")),
      safecallSection_("CRASHLOG_SAFECALLS_LIST") {
    Trace.ConfigureAtStart(false, LastCommandLineParameter(System));
    if (IsDebuggerPresent()) Trace.EnableForDebugger();
    // The environment has published its "MODULE" section already.
    exceptSection_.Publish(std::string(1, '\0'));
    StartDirectory = CurrentDirectory();

    SetActiveCrashEnvironment(&Environment);
    Modules = std::make_unique<Win32ModulesList>();
}

bool TCrashlog::HasDebugInfo() {
    const TCrashModuleInfo* own = Modules->ByHandle(CrashFacilityModule());
    return own && own->SourceIndex;
}

void TCrashlog::Start() {
    SetActiveCrashModules(Modules.get());
    Environment.SetOwnModuleOptions(&OwnOptions());
    ReportHost.StartTime = System.Now();
    ReportHost.InteractiveGui = IsInteractiveWindowedProgram(TReportHost{WebSystem, WebPage, IntraWeb});
    safecallSection_.Publish(std::string(1, '\0'));
    Failures.Hooks().DebugOutput = [](const std::string& line) { OutputDebugStringA(line.c_str()); };
    Failures.Hooks().MessageBox = [](const std::string& text, const std::string& caption, std::uint32_t flags) {
        return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
    };
    activeFacility = this;

    InstallRaiseCapture([this](const TRaiseRecord& record) {
        if (record.Language) PublishRaisedException(*this, record.Description);
    });
    InstallUnhandledHandlers();
    HookThreadFunctions(Threads);
    HookServerExtensionEntry(*this);

    MainThread = DuplicateCurrentThread();
    // The watchdog gets the stack top captured by the constructor, so the facility must be built
    // on the main thread.
    Watchdog = std::make_unique<TFreezeWatchdog>(MainThread, MainStackTop, ReportFrozenApplication);
    Environment.SetFreezeWatchdog([this](bool run) { Watchdog->Switch(run); });
    Watchdog->Start();
}

TCrashlog::~TCrashlog() {
    SetActiveCrashEnvironment(nullptr);
    // The environment is cleared for every instance, but only the active one removes what Start
    // installed, roughly in reverse order.
    if (activeFacility != this) return;
    Environment.SetFreezeWatchdog(nullptr);
    // The watchdog goes before the main-thread handle it holds is closed.
    Watchdog.reset();
    if (MainThread) CloseHandle(MainThread);
    UnhookThreadFunctions();
    RemoveUnhandledHandlers();
    RemoveRaiseCapture();
    UnhookAll();
    activeFacility = nullptr;
    SetActiveCrashModules(nullptr);
    Trace.Save();
}

void PublishRaisedException(TCrashlog& facility, const TRaisedObject& object) {
    std::string block(1, '\1');
    AppendLengthPrefixed(block, object.Known ? object.ClassName : "Unknown exception type.");
    AppendLengthPrefixed(block, object.Message.value_or("Unknown error message."));
    facility.exceptSection_.Publish(block);
}

namespace {
// Owned by the program's TCrashlogUnit.
std::unique_ptr<TCrashlog> runningFacility;
}  // namespace

TCrashlogUnit::TCrashlogUnit() {
    runningFacility = std::make_unique<TCrashlog>();
    // A program built without its data block is reported on all the same,
    // and its first report says why it names no source files.
    if (!runningFacility->HasDebugInfo()) runningFacility->ReportHost.Notice = kNoDataBlockNotice;
    runningFacility->Start();
}

TCrashlogUnit::~TCrashlogUnit() { runningFacility.reset(); }

void TCrashlogUnit::EndInitialization() {
    if (runningFacility) runningFacility->InitializationPhase = false;
}

void TCrashlogUnit::BeginFinalization() {
    if (runningFacility) runningFacility->FinalizationPhase = true;
}

}  // namespace brenvik
