/*
 * Implements CommApi over the Win32 communications calls. The 32-bit CommHandle is converted to a
 * HANDLE on every call, and back after CreateFileA. CommState and CommTimeouts reach the system by
 * memcpy into DCB and COMMTIMEOUTS, which the size checks hold equal in size. One instance, built
 * on first use, serves every caller.
 */
#include "serial/win32/Win32CommApi.h"

#include <windows.h>

#include <cstring>

#include "base/Cp1250.h"

namespace brenvik {
namespace {

static_assert(sizeof(DCB) == sizeof(CommState), "CommState must mirror DCB");
static_assert(sizeof(COMMTIMEOUTS) == sizeof(CommTimeouts), "CommTimeouts must mirror COMMTIMEOUTS");

// Kernel handles carry 32 significant bits and sign-extend on 64-bit Windows,
// so INVALID_HANDLE_VALUE survives the round trip.
HANDLE AsHandle(CommHandle handle) {
    // For example, 0xFFFFFFFF becomes int32 -1 and then a pointer with every bit set.
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(static_cast<std::int32_t>(handle)));
}
CommHandle FromHandle(HANDLE handle) {
    // Only the low 32 bits are kept, so INVALID_HANDLE_VALUE comes back as 0xFFFFFFFF, which
    // equals kInvalidCommHandle.
    return static_cast<CommHandle>(reinterpret_cast<std::uintptr_t>(handle));
}

class Win32CommApi final : public CommApi {
public:
    CommHandle OpenDevice(const std::string& path) override {
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        return FromHandle(handle);
    }
    bool CloseDevice(CommHandle handle) override { return CloseHandle(AsHandle(handle)) != FALSE; }
    bool GetState(CommHandle handle, CommState& state) override {
        DCB dcb;
        // The caller's fields, DCBlength included, are copied in first, so GetCommState sees the
        // length the caller set.
        std::memcpy(&dcb, &state, sizeof dcb);
        bool ok = GetCommState(AsHandle(handle), &dcb) != FALSE;
        std::memcpy(&state, &dcb, sizeof dcb);
        return ok;
    }
    bool SetState(CommHandle handle, const CommState& state) override {
        DCB dcb;
        std::memcpy(&dcb, &state, sizeof dcb);
        return SetCommState(AsHandle(handle), &dcb) != FALSE;
    }
    bool SetTimeouts(CommHandle handle, const CommTimeouts& timeouts) override {
        COMMTIMEOUTS limits;
        std::memcpy(&limits, &timeouts, sizeof limits);
        return SetCommTimeouts(AsHandle(handle), &limits) != FALSE;
    }
    bool ClearError(CommHandle handle, std::uint32_t& errors, std::uint32_t& bytesInQueue) override {
        DWORD flags = 0;
        COMSTAT status{};
        bool ok = ClearCommError(AsHandle(handle), &flags, &status) != FALSE;
        errors = flags;
        // On failure the queue count reads 0, so a caller that looks only at the count sees
        // nothing waiting.
        bytesInQueue = ok ? status.cbInQue : 0;
        return ok;
    }
    bool Read(CommHandle handle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) override {
        DWORD got = 0;
        bool ok = ReadFile(AsHandle(handle), buffer, count, &got, nullptr) != FALSE;
        bytesRead = got;
        return ok;
    }
    bool Write(CommHandle handle, const void* data, std::uint32_t count, std::uint32_t& bytesWritten) override {
        DWORD put = 0;
        bool ok = WriteFile(AsHandle(handle), data, count, &put, nullptr) != FALSE;
        bytesWritten = put;
        return ok;
    }
    bool Escape(CommHandle handle, std::uint32_t function) override {
        return EscapeCommFunction(AsHandle(handle), function) != FALSE;
    }
    std::uint32_t TickCount() override { return GetTickCount(); }
    void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
    std::uint32_t LastError() override { return GetLastError(); }
    std::string ErrorDescription(std::uint32_t code) override {
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
            0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates text, which LocalFree releases
        // below. When no message exists, text stays null and length is 0, which gives an empty
        // description.
        std::wstring description(text ? text : L"", length);
        LocalFree(text);
        // System messages end with a full stop and a line break, and both are stripped: "Access is
        // denied.\r\n" becomes "Access is denied".
        while (!description.empty() && (description.back() == L'\n' || description.back() == L'\r' ||
                                        description.back() == L' ' || description.back() == L'.'))
            description.pop_back();
        // An empty result falls back to a fixed prefix followed by the decimal code. Otherwise the
        // wide text is converted to Windows-1250.
        return description.empty() ? "b\xb3\xb9" "d " + std::to_string(code) : Cp1250FromWide(description);
    }
};

}  // namespace

CommApi& SystemCommApi() {
    // As a function-local static, it is constructed on the first call, its construction is
    // thread-safe since C++11, and the same object is returned afterwards.
    static Win32CommApi api;
    return api;
}

}  // namespace brenvik
