/*
 * Gives the dialog tests a real crash report of their own process: BuildReportHere captures
 * registers where it runs, resolves a stack and a call chain against the refreshed module list,
 * and hands them with an access-violation exception record to BuildCrashReport.
 */
#include "crash_dialog_report.h"

#include <windows.h>

#include "crash/win32/Win32CallChain.h"
#include "crash/win32/Win32ContextRegisters.h"
#include "crash/win32/Win32SystemInfo.h"

namespace brenvik::dialogtest {

namespace {

// The end of the memory region holding this frame's local, used as the upper bound for both stack
// walks.
CrashAddress StackTop() {
    int local = 0;
    MEMORY_BASIC_INFORMATION region{};
    VirtualQuery(&local, &region, sizeof region);
    return reinterpret_cast<CrashAddress>(region.BaseAddress) + region.RegionSize;
}

std::string ProgramFileName() {
    char name[MAX_PATH] = {};
    // A null module names the program itself; the zeroed buffer yields an empty string if the call
    // fails.
    GetModuleFileNameA(nullptr, name, MAX_PATH);
    return name;
}

}  // namespace

__attribute__((noinline)) std::unique_ptr<TDialogTestReport> BuildReportHere(const TCrashModuleOptions& options,
                                                                             const std::string& message) {
    CONTEXT context{};
    CaptureCallerContext(context);
    const TCrashRegisters registers = RegistersFromContext(context);
    auto report = std::make_unique<TDialogTestReport>();
    report->ProgramFileName = ProgramFileName();
    report->Modules.Refresh();
    // One byte back from Eip, so the address lies inside the instruction before it rather than at
    // the next one.
    report->Stack = report->Modules.BuildCallStack(registers.Eip - 1, registers.Esp, StackTop());
    Win32ProcessMemory memory;
    StepBackIntoCall(context);
    report->Chain = BuildCallChain(memory, report->Modules, context, TContextRegisters::All, StackTop());

    Win32SystemInfo system;
    TCrashReportHost host;
    host.StartTime = system.Now();
    TCrashExceptionInfo exception;
    exception.Address = registers.Eip;
    if (const TCrashModuleInfo* module = report->Modules.ModuleAt(registers.Eip))
        exception.ModuleFileName = module->FileName;
    exception.ClassName = "EAccessViolation";
    exception.Message = message;
    exception.Time = system.Now();
    report->Parts = BuildCrashReport(exception, registers, report->Stack, report->Modules.Modules(), options, system,
                                     memory, host, &report->Chain);
    return report;
}

TDialogTestFailures::TDialogTestFailures()
    : Trace(ProgramFileName(), [] { return Win32SystemInfo().Now(); }), Log(Trace, Memory) {}

std::unique_ptr<TCrashModuleOptions> DialogTestOptions(std::uint8_t sendMode, bool attachScreenshot) {
    auto options = std::make_unique<TCrashModuleOptions>("crash_dialog_tests.exe", false);
    options->SetSendMode(sendMode);
    options->SetAttachScreenshot(attachScreenshot);
    return options;
}

}  // namespace brenvik::dialogtest
