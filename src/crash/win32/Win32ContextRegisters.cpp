#include "crash/win32/Win32ContextRegisters.h"

namespace brenvik {

#if defined(__x86_64__)

TCrashRegisters RegistersFromContext(const CONTEXT& context) {
    return {context.Rax, context.Rdi, context.Rbx, context.Rsi, context.Rcx, context.Rsp, context.Rdx, context.Rip};
}

CrashAddress ContextInstruction(const CONTEXT& context) { return context.Rip; }
void StepBackIntoCall(CONTEXT& context) { context.Rip -= 1; }
CrashAddress ContextStackPointer(const CONTEXT& context) { return context.Rsp; }

void SetContextAddresses(CONTEXT& context, CrashAddress instruction, CrashAddress stack, CrashAddress frame) {
    context.Rip = instruction;
    context.Rsp = stack;
    context.Rbp = frame;
}

bool UnwindByUnwindData(CONTEXT& context) {
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
    if (!function) return false;
    void* handlerData = nullptr;
    DWORD64 establisherFrame = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisherFrame,
                     nullptr);
    return true;
}

// The context inside this function, unwound by one frame through its unwind data.
__attribute__((noinline)) void CaptureCallerContext(CONTEXT& context) {
    RtlCaptureContext(&context);
    asm volatile("" ::: "memory");  // a call, never a tail jump: this frame must exist
    UnwindByUnwindData(context);
}

#else

TCrashRegisters RegistersFromContext(const CONTEXT& context) {
    return {context.Eax, context.Edi, context.Ebx, context.Esi, context.Ecx, context.Esp, context.Edx, context.Eip};
}

CrashAddress ContextInstruction(const CONTEXT& context) { return context.Eip; }
void StepBackIntoCall(CONTEXT& context) { context.Eip -= 1; }
CrashAddress ContextStackPointer(const CONTEXT& context) { return context.Esp; }

void SetContextAddresses(CONTEXT& context, CrashAddress instruction, CrashAddress stack, CrashAddress frame) {
    context.Eip = instruction;
    context.Esp = stack;
    context.Ebp = frame;
}

// RtlCaptureContext reads the frame chain to find its caller's caller; how
// far up that leads depends on which frames kept a frame pointer, so the
// instruction, stack and frame pointers are taken from this function's own
// frame, which __builtin_frame_address makes sure it has.
__attribute__((noinline)) void CaptureCallerContext(CONTEXT& context) {
    RtlCaptureContext(&context);
    auto* const* frame = static_cast<void* const*>(__builtin_frame_address(0));
    SetContextAddresses(context, reinterpret_cast<CrashAddress>(frame[1]), reinterpret_cast<CrashAddress>(frame + 2),
                        reinterpret_cast<CrashAddress>(frame[0]));
}

#endif

}  // namespace brenvik
