#pragma once
#include <string>

#include "crash/options/TCrashModuleOptions.h"
#include "crash/report/ReportFormat.h"
#include "crash/stack/CrashStackTypes.h"

namespace brenvik {

// The call-stack block: entries resolved at least to a procedure, innermost first.
std::string CallStackText(const TCrashStackList& stack, const TCrashModuleOptions& options,
                          int addressDigits = kAddressDigits);
// The call chain's caption: the report's own word, not one of the configurable texts.
inline constexpr char kCallChainCaption[] = "Call Chain";

// The call chain's block, every frame of it: laid out like the call-stack block (its titles,
// its row format, columns at least as wide as the call-stack block's own).
std::string CallChainText(const TCrashStackList& chain, const TCrashStackList& stack,
                          const TCrashModuleOptions& options, int addressDigits = kAddressDigits);
// The modules block, in list order.
std::string ModulesText(const TCrashModulesList& modules, const TCrashModuleOptions& options,
                        int addressDigits = kAddressDigits);
// The call chain's block when there is a chain, then the call-stack and
// modules blocks, with one empty line between blocks.
std::string CallStackAndModulesText(const TCrashStackList& stack, const TCrashModulesList& modules,
                                    const TCrashModuleOptions& options, int addressDigits = kAddressDigits,
                                    const TCrashStackList* chain = nullptr);

}  // namespace brenvik
