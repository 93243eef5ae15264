/*
 * Simulates a serial device for native tests. Each CommApi call either records its argument in a
 * public field, or answers from public fields a test sets beforehand, and each fail flag makes one
 * call fail. Write hands its bytes to the optional peer, and a non-empty answer is scheduled in
 * pending_ at now plus latencyMs. Deliver moves every due arrival into queue_, and Read drains
 * queue_. Read does not call Deliver itself, so bytes become readable only after ClearError or
 * Queued has run at or after their arrival time.
 */
#pragma once
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "serial/CommApi.h"

namespace brenvik::testing {

// A serial device with a simulated clock. Every TickCount call advances the
// clock by one millisecond, so busy polls end like they do on a real clock;
// Sleep advances it by its argument. Bytes written go to an optional peer
// whose answer arrives after the configured latency.
class FakeCommApi : public CommApi {
public:
    using Peer = std::function<std::string(const std::string& written)>;

    // The simulated clock in milliseconds, which TickCount and Sleep move forward and Deliver
    // compares arrival times against.
    std::uint32_t now = 1000;
    // With latencyMs 20 and now 1005, a peer answer is due at 1025 and reaches queue_ at the first
    // Deliver with now at or past 1025.
    std::uint32_t latencyMs = 0;
    Peer peer;
    // GetState copies every field from here except DCBlength, which keeps the caller's value.
    CommState deviceState{};          // what GetState reports
    std::vector<CommState> applied;   // every SetState
    std::vector<CommTimeouts> timeouts;  // every SetTimeouts
    std::vector<std::string> openedPaths;
    std::vector<std::uint32_t> escapes;
    std::string written;
    // failWrite returns before anything is recorded, so a failed write neither grows written nor
    // reaches the peer.
    bool failOpen = false, failGetState = false, failSetState = false, failClose = false, failWrite = false;
    std::uint32_t lastError = 0;
    // Successful opens minus successful closes; a failed open or close leaves it unchanged, so
    // zero after a test means every handle that was opened was closed.
    int openHandles = 0;

    // Makes bytes readable at the given time (now by default).
    void Arrive(const std::string& bytes, std::uint32_t at) { pending_.push_back({at, bytes}); }
    // Due at the current time, so the next ClearError or Queued makes the bytes readable without
    // advancing the clock.
    void Arrive(const std::string& bytes) { Arrive(bytes, now); }
    // Returns a copy of the unread bytes after delivering due arrivals, without consuming them.
    std::string Queued() {
        Deliver();
        return queue_;
    }

    CommHandle OpenDevice(const std::string& path) override {
        openedPaths.push_back(path);
        if (failOpen) return kInvalidCommHandle;
        ++openHandles;
        // Every successful open returns the same handle, and the other calls ignore their handle
        // argument.
        return 0x40;
    }
    bool CloseDevice(CommHandle) override {
        if (failClose) return false;
        --openHandles;
        return true;
    }
    bool GetState(CommHandle, CommState& state) override {
        if (failGetState) return false;
        std::uint32_t length = state.DCBlength;
        state = deviceState;
        state.DCBlength = length;
        return true;
    }
    bool SetState(CommHandle, const CommState& state) override {
        // Recorded before failSetState is checked, so a refused attempt still appears in applied.
        applied.push_back(state);
        return !failSetState;
    }
    bool SetTimeouts(CommHandle, const CommTimeouts& limits) override {
        timeouts.push_back(limits);
        return true;
    }
    bool ClearError(CommHandle, std::uint32_t& errors, std::uint32_t& bytesInQueue) override {
        // Due arrivals are counted here; the reported error flags are always zero.
        Deliver();
        errors = 0;
        bytesInQueue = static_cast<std::uint32_t>(queue_.size());
        return true;
    }
    bool Read(CommHandle, void* buffer, std::uint32_t count, std::uint32_t& bytesRead) override {
        // Takes at most count bytes, fewer when queue_ is shorter, and succeeds with 0 bytes when
        // it is empty.
        bytesRead = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(queue_.size()));
        queue_.copy(static_cast<char*>(buffer), bytesRead);
        queue_.erase(0, bytesRead);
        return true;
    }
    bool Write(CommHandle, const void* data, std::uint32_t count, std::uint32_t& bytesWritten) override {
        if (failWrite) return false;
        std::string bytes(static_cast<const char*>(data), count);
        written += bytes;
        bytesWritten = count;
        if (peer) {
            std::string answer = peer(bytes);
            // An empty answer schedules nothing.
            if (!answer.empty()) Arrive(answer, now + latencyMs);
        }
        return true;
    }
    bool Escape(CommHandle, std::uint32_t function) override {
        escapes.push_back(function);
        return true;
    }
    // Post-increment returns the current time and then adds one, so a loop polling TickCount
    // reaches any deadline.
    std::uint32_t TickCount() override { return now++; }
    void Sleep(std::uint32_t milliseconds) override { now += milliseconds; }
    std::uint32_t LastError() override { return lastError; }
    std::string ErrorDescription(std::uint32_t code) override { return "system error " + std::to_string(code); }

private:
    void Deliver() {
        for (auto it = pending_.begin(); it != pending_.end();) {
            // Compares by signed difference so arrivals survive wrap-around: now 2 and at
            // 0xFFFFFFFE give 4, which counts as due.
            if (static_cast<std::int32_t>(now - it->at) >= 0) {
                queue_ += it->bytes;
                // erase returns the next element, and due arrivals are appended in the order they
                // were scheduled, not in order of their times.
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }

    struct Arrival {
        std::uint32_t at;
        std::string bytes;
    };
    std::deque<Arrival> pending_;
    std::string queue_;
};

}  // namespace brenvik::testing
