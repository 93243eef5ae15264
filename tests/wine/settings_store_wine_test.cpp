// The settings store's read and write rules against the prefix's registry.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/Cp1250.h"
#include "base/Exception.h"
#include "ui/toolkit/TRegistryIniFile.h"

namespace brenvik {
namespace {

// Every test works under this key in HKEY_CURRENT_USER, and the store is given the same key, so
// values planted with Raw and values written by the store meet in the same Section subkey.
const char kKey[] = "Software\\BrenvikTest";
const char kSection[] = "Section";

class SettingsStoreWineTest : public ::testing::Test {
protected:
    // Deleting the whole tree after each test means each test starts with no values from the one
    // before.
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }
    // Writes a value straight to the registry, creating the section subkey if needed, so a test
    // can plant types and contents the store would not choose itself.
    void Raw(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kKey) + "\\" + kSection).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // Reports the registry type a value is actually stored with. The store's own reads cannot show
    // this, because they convert.
    DWORD TypeOf(const char* name) {
        DWORD type = REG_NONE;
        HKEY key = nullptr;
        RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kKey) + "\\" + kSection).c_str(), 0, KEY_READ, &key);
        RegQueryValueExA(key, name, nullptr, &type, nullptr, nullptr);
        RegCloseKey(key);
        return type;
    }
};

TEST_F(SettingsStoreWineTest, IntegersReadFromTextOrNumbersAndKeepTheirType) {
    TRegistryIniFile store(kKey);
    // The sizes count the terminating NUL: "12" is 3 bytes.
    Raw("Text", REG_SZ, "12", 3);
    Raw("Junk", REG_SZ, "abc", 4);
    DWORD number = 42;
    Raw("Number", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(store.ReadInteger(kSection, "Text", 10), 12);
    // Text that is not a number falls back to the default, just as an absent name does.
    EXPECT_EQ(store.ReadInteger(kSection, "Junk", 10), 10);
    EXPECT_EQ(store.ReadInteger(kSection, "Number", 10), 42);
    EXPECT_EQ(store.ReadInteger(kSection, "Absent", 10), 10);

    // An existing REG_SZ value is rewritten as text, and only a new name is created as REG_DWORD.
    // TypeOf checks both below.
    store.WriteInteger(kSection, "Text", 30);  // stays text
    store.WriteInteger(kSection, "Fresh", 30);
    EXPECT_EQ(TypeOf("Text"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(TypeOf("Fresh"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(store.ReadString(kSection, "Text", ""), "30");
}

TEST_F(SettingsStoreWineTest, FlagsAndTextsFollowTheStoredForm) {
    TRegistryIniFile store(kKey);
    EXPECT_TRUE(store.ReadBool(kSection, "Refresh", true));
    store.WriteBool(kSection, "Refresh", false);
    // ReadString throws on a REG_DWORD (last test), so getting "0" here shows that WriteBool
    // stores the flag as text.
    EXPECT_EQ(store.ReadString(kSection, "Refresh", "?"), "0");
    EXPECT_FALSE(store.ReadBool(kSection, "Refresh", true));
    Raw("Many", REG_SZ, "7", 2);
    EXPECT_TRUE(store.ReadBool(kSection, "Many", false));  // any non-zero value is on

    // The text carries bytes above 0x7F, and it must come back byte for byte after a write and a
    // read.
    store.WriteString(kSection, "ComPort", "Port \xb3\xb9" "cza");
    EXPECT_EQ(store.ReadString(kSection, "ComPort", ""), "Port \xb3\xb9" "cza");
}

TEST_F(SettingsStoreWineTest, UnusableTypesRaiseTheReadError) {
    TRegistryIniFile store(kKey);
    DWORD number = 1;
    Raw("Number", REG_DWORD, &number, sizeof number);
    Raw("Blob", REG_BINARY, "\x01\x02", 2);
    // A number is not accepted as a string, and binary data is not accepted as an integer: both
    // throw instead of returning the default.
    EXPECT_THROW(store.ReadString(kSection, "Number", ""), ERegistryException);
    EXPECT_THROW(store.ReadInteger(kSection, "Blob", 0), ERegistryException);
}

TEST(Cp1250Conversion, PolishTextsReachWindowsIntact) {
    // Converting to wide text and back must give the same bytes, so the conversion loses nothing
    // in either direction.
    std::string summary = "Zaimportowano 9 kod(\xf3w) z czego 2 odrzucono. \xb3\xb9\xea\x9c\x9f\xbf\xf1\xe6";
    std::wstring wide = WideFromCp1250(summary);
    EXPECT_EQ(wide, L"Zaimportowano 9 kod(\u00f3w) z czego 2 odrzucono. \u0142\u0105\u0119\u015b\u017a\u017c\u0144\u0107");
    EXPECT_EQ(Cp1250FromWide(wide), summary);
}

}  // namespace
}  // namespace brenvik
