// This executable carries its own "CLDATA" resource, written at build time
// from its DWARF; it must find it, decode it and resolve its own code.
#include <gtest/gtest.h>
#include <windows.h>

#include "crash/debuginfo/DebugInfo.h"
#include "crash/win32/Win32CrashModule.h"

namespace brenvik {
namespace {

// Set by KnownFunction: the line of its call to ReturnAddress, and the address that call returns
// to.
int knownCallLine = 0;
void* knownCallReturn = nullptr;

// Kept out of line so that its return address lies inside its caller.
__attribute__((noinline)) void* ReturnAddress() { return __builtin_return_address(0); }

__attribute__((noinline)) void KnownFunction() {
    // Both statements share one line, so __LINE__ is the line of the call itself.
    knownCallLine = __LINE__; knownCallReturn = ReturnAddress();
}

std::string OwnFileName() {
    char name[MAX_PATH];
    // Uses the length the call returns; a failed call returns 0 and gives an empty name.
    return std::string(name, GetModuleFileNameA(nullptr, name, MAX_PATH));
}

// Offset of a code address from the image base plus 4096, the form that FindSourceLocation and the
// procedure offsets take in these tests, truncated to 32 bits.
std::uint32_t CodeOffset(const void* address) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                      reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr)) - 4096);
}

class CrashCldataWine : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load stops the test before the block's debug info is decoded.
        ASSERT_EQ(LoadModuleDataBlock(GetModuleHandleA(nullptr), options, data), TDataBlockStatus::Loaded);
        info = DecodeDebugInfo(data.DebugInfo.Bytes().value(), data.Version);
    }

    TCrashModuleOptions options{OwnFileName(), false};
    TModuleData data;
    TDebugInfo info;
};

TEST_F(CrashCldataWine, OwnBlockIsAResourceOfTheCurrentVersion) {
    EXPECT_GT(FindCldataResource(GetModuleHandleA(nullptr)).size(), 14u);
    EXPECT_EQ(data.Version, 454);
    EXPECT_GT(data.BuildTime, 45000.0);  // built after 2023
    EXPECT_EQ(options.GetText(2), "Error.");
    EXPECT_FALSE(info.Units.empty());
    EXPECT_TRUE(FindCldataResource(GetModuleHandleA("kernel32.dll")).empty());
}

TEST_F(CrashCldataWine, KnownFunctionResolvesToItsFileProcedureAndLine) {
    KnownFunction();
    const auto entry = FindSourceLocation(info, CodeOffset(reinterpret_cast<const void*>(&KnownFunction)));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->UnitName, "crash_cldata_wine_test.cpp");
    EXPECT_EQ(entry->ClassName, "brenvik::(anonymous namespace)");
    EXPECT_EQ(entry->ProcedureName, "KnownFunction");
    // The call inside it: the return address minus one lies in the call.
    const auto call = FindSourceLocation(info, CodeOffset(static_cast<char*>(knownCallReturn) - 1));
    ASSERT_TRUE(call);
    EXPECT_EQ(call->ProcedureName, "KnownFunction");
    // Accepts a line within one of the recorded line, either way.
    EXPECT_NEAR(call->Line, knownCallLine, 1);

    // Some procedure must start at KnownFunction's offset, with a name that joins the unit's stem,
    // the class and the procedure with dots.
    bool recorded = false;
    for (const TDebugProcedure& procedure : info.Procedures)
        recorded = recorded || (procedure.Offset == CodeOffset(reinterpret_cast<const void*>(&KnownFunction)) &&
                                procedure.Name == "crash_cldata_wine_test.brenvik::(anonymous namespace).KnownFunction");
    EXPECT_TRUE(recorded);
}

TEST_F(CrashCldataWine, PublishedChangesOverrideTheStoredOptions) {
    Win32CrashOptionsEnvironment environment;
    EXPECT_TRUE(environment.IsOwnModule(OwnFileName()));
    EXPECT_FALSE(environment.IsOwnModule("kernel32.dll"));
    // These options carry the environment, and their changes are published; reread loads its
    // options the plain way.
    TCrashModuleOptionsEx own(OwnFileName(), true, &environment);
    TCrashModuleOptions reread(OwnFileName(), false);
    TModuleData again;
    LoadModuleDataBlock(GetModuleHandleA(nullptr), reread, again);
    EXPECT_EQ(reread.MailSubject(), "");  // the section holds the one zero byte of start-up
    own.SetMailSubject("Changed at run time");
    // Rereading the block after SetMailSubject picks up the published change.
    LoadModuleDataBlock(GetModuleHandleA(nullptr), reread, again);
    EXPECT_EQ(reread.MailSubject(), "Changed at run time");
}

}  // namespace
}  // namespace brenvik
