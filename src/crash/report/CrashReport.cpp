/*
 * Assembles the whole crash report from three separately built texts: the header, the call-stack
 * and modules tables, and the CPU section. It packs them into one TCrashReportParts together with
 * the dialog's message and exception items. The mail text starts as an exact copy of the report.
 */
#include "crash/report/CrashReport.h"

namespace brenvik {

TCrashReportParts BuildCrashReport(const TCrashExceptionInfo& exception,
                                   const std::optional<TCrashRegisters>& registers, const TCrashStackList& stack,
                                   const TCrashModulesList& modules, const TCrashModuleOptions& options,
                                   const CrashSystemInfo& system, const ProcessMemory& memory,
                                   const TCrashReportHost& host, const TCrashStackList* chain) {
    TCrashReportParts parts;
    parts.HeaderText = BuildReportHeader(exception, options, system, host);
    parts.CallStackAndModulesText = CallStackAndModulesText(stack, modules, options, host.AddressDigits, chain);
    parts.CpuText = CpuText(registers, memory, options, host.AddressDigits);
    // An empty notice adds nothing, so a report without one has no extra empty line before the
    // call stack.
    const std::string notice = host.Notice.empty() ? std::string() : host.Notice + "\r\n\r\n";
    parts.ReportText =
        parts.HeaderText + "\r\n" + notice + parts.CallStackAndModulesText + "\r\n\r\n" + parts.CpuText;
    parts.MailText = parts.ReportText;
    parts.ErrorMessageText = ErrorMessageText(exception.Message);
    parts.General = ExceptionItems(exception, host.AddressDigits);
    return parts;
}

}  // namespace brenvik
