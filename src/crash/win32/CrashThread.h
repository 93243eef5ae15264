#pragma once
#include <functional>

namespace brenvik {

// Runs body on a worker thread of the crash-report facility that frees its
// own state when body returns, so it may outlive its caller. Nothing escapes
// it: an exception leaving body ends the thread with exit code 1 and goes
// nowhere else, so the facility never hands its own failures to whatever
// application object the program has. False when no thread could be made.
bool StartCrashThread(std::function<void()> body);

}  // namespace brenvik
