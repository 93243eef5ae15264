/*
 * Runs one import from a serial data collector into another program's window. Run guards against
 * nesting and finds the target window. Transfer opens the port, wakes the collector and asks for
 * data. TransferLines reads framed lines, trims and checks each code, types it in through
 * FeedCode, and acknowledges it only after journalling the outcome. Host options are read at their
 * moment of use, and the host's message pumping between steps lets RequestStop and option changes
 * take effect mid-transfer.
 */
#include "app/ImportSession.h"

#include "app/Texts.h"
#include "base/Text.h"

namespace brenvik {
namespace {

const std::string kAttention = "\x07" "2Q";
const std::string kWakeByte = "\x0f";
const std::string kDataRequest = "GETD\r";
const std::string kRefusal = "NAK\r";
const std::string kAcknowledge = "ACK\r";
const std::string kEndOfData = "OVER\r";

constexpr int kWakeAttempts = 50;
constexpr std::uint32_t kWakePauseMs = 100;
constexpr std::int32_t kRequestReplyLimitMs = 500;
constexpr std::int32_t kLineLimitMs = 1000;

constexpr std::uintptr_t kEndOfCodeChar = 13;
constexpr std::intptr_t kEndOfCodeMark = 1;
constexpr size_t kCutSpan = 255;  // characters removed at most by one cut

// Keeps running_ true and the host told for exactly the scope of one run. The destructor clears
// both even when Transfer throws, so the host's running state never stays set.
class RunningFlag {
public:
    RunningFlag(bool& flag, ImportHost& host) : flag_(flag), host_(host) {
        flag_ = true;
        host_.ImportRunningChanged(true);
    }
    ~RunningFlag() {
        flag_ = false;
        host_.ImportRunningChanged(false);
    }

private:
    bool& flag_;
    ImportHost& host_;
};

}  // namespace

ImportSession::ImportSession(TSerialPort32& port, ImportHost& host, TargetWindowApi& target)
    : port_(port), host_(host), target_(target) {}

bool ImportSession::Run() {
    // A second Run reached through message pumping returns false here and leaves the running
    // import untouched.
    if (running_) return false;
    RunningFlag running(running_, host_);
    // Cleared at each run, so a stop asked for during an earlier import does not end this one.
    stopRequested_ = false;

    window_ = target_.FindByClass(LoadText(kTextTargetClass));
    if (!window_) window_ = target_.FindByClass(LoadText(kTextTargetClassAlternative));
    if (!window_) {
        host_.ShowInformation(LoadText(kTextTargetMissing));
        // True means a run took place, even one that only reported the missing window, so the
        // caller still honours a close it deferred.
        return true;
    }
    try {
        Transfer();
    } catch (...) {
        port_.Close();
        throw;
    }
    port_.Close();
    return true;
}

bool ImportSession::WakeCollector() {
    // Up to 50 attempts with a 100 ms pause after each, so about five seconds of pauses in all. A
    // stop request ends the loop before the next attempt.
    for (int attempt = 0; attempt < kWakeAttempts && !stopRequested_; ++attempt) {
        port_.LineControl(TSerialPort32::kClearDtr);
        port_.LineControl(TSerialPort32::kClearRts);
        port_.WriteText(kWakeByte);
        port_.LineControl(TSerialPort32::kSetDtr);
        port_.LineControl(TSerialPort32::kSetRts);
        // Reconfigures only in the first attempt, when the speed changes.
        port_.SetBaudIndex(TSerialPort32::kBaud9600);
        std::string echo = port_.ReadAll();
        // The collector counts as awake when the first byte read back equals the wake byte.
        if (!echo.empty() && echo[0] == kWakeByte[0]) return true;
        // Pumping here keeps the window responsive and is how RequestStop can reach stopRequested_
        // during the wake-up.
        host_.ProcessMessages();
        target_.Sleep(kWakePauseMs);
    }
    return false;
}

// Example: a 17-character line yields its 13 inner characters. A line of 4 characters or fewer
// yields an empty code.
std::string ImportSession::FramedCode(const std::string& line) {
    // The collector frames each code with one leading and three trailing bytes.
    return line.size() > 4 ? line.substr(1, line.size() - 4) : std::string();
}

// Example: with Cut on and a length of 13, a 15-character code loses its last 2 characters. A code
// of 13 or fewer comes back unchanged.
std::string ImportSession::CutCode(std::string code) const {
    if (host_.CutOption()) {
        size_t keep = static_cast<size_t>(host_.CodeLength());
        if (keep < code.size()) code.erase(keep, kCutSpan);
    }
    return code;
}

void ImportSession::Transfer() {
    const std::string displayName = host_.PortDisplayName();
    const std::string device = port_.PortList().PortNameOf(displayName);
    port_.SetPortName(device);
    port_.Open();

    // The attention sequence goes out at 38400 baud and any reply is discarded before the wake-up
    // switches to 9600.
    port_.SetBaudIndex(TSerialPort32::kBaud38400);
    port_.WriteText(kAttention);
    port_.ReadAll();
    if (!WakeCollector()) {
        // Stopped during the wake-up: nothing was typed in, so the stopped message counts 0.
        if (stopRequested_) return host_.ShowInformation(FormatInts(LoadText(kTextImportStopped), {0}));
        return ReportUnreachableCollector(displayName, device);
    }

    port_.WriteText(kAttention);
    // With Refresh on, "-1" is typed in before the data and "-2" after the last line; neither
    // delivery result is checked.
    if (host_.RefreshOption()) FeedCode("-1");
    port_.ReadAll();
    // This first request's reply is awaited but not checked. Only the second, which must draw the
    // acknowledgement, decides whether the transfer goes on.
    port_.SendAndWait(kDataRequest, kRefusal, kRequestReplyLimitMs);
    if (!port_.SendAndWait(kDataRequest, kAcknowledge, kRequestReplyLimitMs)) {
        host_.ShowInformation(LoadText(kTextCollectorSilent));
        return;
    }

    // Created only once the collector has acknowledged, so an unreachable or silent collector
    // leaves no journal.
    ImportJournal journal(host_.OpenJournal(), [this](const std::string& message) { host_.ReportJournalFailure(message); });
    journal.Begin(host_.PortDisplayName());
    TransferLines(journal);
    // Told once the import is over, so no box holds up the collector mid-transfer.
    if (journal.Failed()) host_.ShowInformation(LoadText(kTextJournalUnwritable));
}

void ImportSession::TransferLines(ImportJournal& journal) {
    int received = 0, imported = 0, rejected = 0;
    bool stopped = false;
    // A line is acknowledged only once its code was typed in or rejected:
    // until then the collector keeps it, whatever becomes of the import.
    for (std::string line = port_.ReadLine(kLineLimitMs); !line.empty() && line != kEndOfData;
         line = port_.ReadLine(kLineLimitMs)) {
        // Checked before the line is recorded: a vanished window ends the transfer with this line
        // neither journalled nor acknowledged, so the collector keeps it.
        if (!target_.Exists(window_)) {
            journal.End(received, imported, rejected);
            return StopForFailedFeed(Delivery::NotAnswered, imported);
        }
        // The stop lands on a code boundary, before the line is journalled or acknowledged.
        if (stopRequested_) {
            stopped = true;
            break;
        }
        const std::string framed = FramedCode(line);
        journal.Received(++received, framed);
        const std::string code = CutCode(framed);
        // Compared after cutting, so with Cut on only too-short codes are rejected. A rejected
        // line is still acknowledged and so leaves the collector.
        if (host_.IgnoreOption() && code.size() != static_cast<size_t>(host_.CodeLength())) {
            journal.Rejected(received, code.size(), host_.CodeLength());
            port_.WriteText(kAcknowledge);
            ++rejected;
            continue;
        }
        const Delivery delivery = FeedCode(code);
        if (delivery != Delivery::Handled) {
            journal.NotDelivered(received, code);
            journal.End(received, imported, rejected);
            // The failing line stays unacknowledged. On this path StopForFailedFeed restores the
            // caption and no "-2" is typed in.
            return StopForFailedFeed(delivery, imported);
        }
        journal.Fed(received, code);
        port_.WriteText(kAcknowledge);
        ++imported;
        host_.SetCaption(FormatInts(LoadText(kTextImportProgress), {imported}));
        host_.ProcessMessages();
    }
    journal.End(received, imported, rejected);

    if (host_.RefreshOption()) FeedCode("-2");
    // Example: 5 lines with 1 rejected report 5 read and 1 rejected. A stopped run reports only
    // the codes typed in.
    host_.ShowInformation(stopped ? FormatInts(LoadText(kTextImportStopped), {imported})
                                         : FormatInts(LoadText(kTextImportSummary), {imported + rejected, rejected}));
    host_.SetCaption(LoadText(kTextAppTitle));
}

void ImportSession::ReportUnreachableCollector(const std::string& displayName, const std::string& device) {
    // An open port means the port worked and the collector did not answer. Otherwise the reason is
    // either a display name mapped to no device or the port's last open error.
    if (port_.IsOpen()) return host_.ShowInformation(FormatTexts(LoadText(kTextCollectorAsleep), {displayName}));
    const std::string reason = device.empty() ? LoadText(kTextPortNotInstalled) : port_.LastOpenErrorText();
    host_.ShowInformation(FormatTexts(LoadText(kTextPortUnavailable), {displayName, reason}));
}

void ImportSession::StopForFailedFeed(Delivery delivery, int typedIn) {
    // Every result other than Refused is reported as a vanished target.
    const TextId why = delivery == Delivery::Refused ? kTextTargetRefuses : kTextTargetVanished;
    host_.ShowInformation(FormatInts(LoadText(why), {typedIn}));
    host_.SetCaption(LoadText(kTextAppTitle));
}

TargetWindowApi::Delivery ImportSession::FeedCode(const std::string& code) {
    // Bytes go out as unsigned char, so Windows-1250 letters above 127 reach wParam without sign
    // extension. The first byte the window does not take ends the code there.
    for (unsigned char byte : code) {
        const Delivery delivery = target_.Send(window_, kKeyMessage, byte, 0);
        if (delivery != Delivery::Handled) return delivery;
    }
    // After every byte has arrived, one more message closes the code; its delivery is the result
    // for the whole code.
    return target_.Send(window_, kKeyMessage, kEndOfCodeChar, kEndOfCodeMark);
}

}  // namespace brenvik
