/*
 * Runs one end-to-end import under Wine and gathers what happened. Settings go into the session's
 * registry, an optional collector simulator sits on the COM port's link, and an optional target
 * simulator writes out the codes it receives. Then either Brenvik is driven through
 * brenvik-driver.exe, or a self-running importer runs in its place, while a clock thread times the
 * transfer from the collector's side. Afterwards the target is closed and its codes and key log
 * are read, and the collector's received bytes and state are collected. The text helpers build the
 * UTF-8 message texts that tests compare against.
 */
#include "ImportRun.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include "PrefixFiles.h"
#include "PtyPeer.h"
#include "WineSession.h"

namespace brenvik::e2e {
namespace {

using namespace std::chrono_literals;

const char kFirstClass[] = "TMain865D2C3C09434DF4AFA2EDF18B0423EA";
const char kSecondClass[] = "TMain865D2C3C09434DF4AFA2EDF18B0423EB";

std::string SettingsRegistry(const ImportSetup& setup) {
    char codeLength[16];
    // The code length is written as the eight hex digits a REGEDIT4 dword takes: 10 becomes
    // 0000000a.
    std::snprintf(codeLength, sizeof codeLength, "%08x", static_cast<unsigned>(setup.codeLength));
    std::ostringstream reg;
    // The leading [-...] entry deletes the whole settings key first, so no value from an earlier
    // run survives beside the ones written here. The switches are stored as the strings 1 and 0.
    reg << "[-HKEY_CURRENT_USER\\Software\\Morvane]\r\n\r\n"
        << "[HKEY_CURRENT_USER\\Software\\Morvane\\FormMain4D643DD6BD8E447C9291EEDF0A10BE65]\r\n"
        << "\"ComPort\"=\"" << setup.comPort << "\"\r\n"
        << "\"Refresh\"=\"" << (setup.refresh ? 1 : 0) << "\"\r\n"
        << "\"Cut\"=\"" << (setup.cut ? 1 : 0) << "\"\r\n"
        << "\"CodeLen\"=dword:" << codeLength << "\r\n"
        << "\"Ignore\"=\"" << (setup.ignore ? 1 : 0) << "\"\r\n\r\n";
    return reg.str();
}

// The target simulator writes one code per line with \xhh escapes.
std::vector<std::string> DecodeCodes(const std::string& text) {
    std::vector<std::string> codes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string code;
        for (size_t i = 0; i < line.size(); ++i) {
            // An escape needs a backslash, an x and two more characters. i then skips the three
            // characters after the backslash, so a\x41b gives aAb. A backslash-x with fewer than
            // two characters after it is copied as it stands.
            if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
                code.push_back(static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
                i += 3;
            } else {
                code.push_back(line[i]);
            }
        }
        // Every line gives one code, so an empty line gives an empty code.
        codes.push_back(code);
    }
    return codes;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no " + path.string());
        std::this_thread::sleep_for(20ms);
    }
}

std::vector<std::string> Drive(const std::vector<std::string>& command, std::chrono::milliseconds timeout) {
    // The driver gets its own limit as --timeout-ms, and the process is allowed 10 s more, so the
    // driver's limit runs out first. For example, 30 s becomes --timeout-ms 30000 with a 40 s
    // outer limit.
    std::vector<std::string> arguments{"--timeout-ms", std::to_string(timeout.count())};
    arguments.insert(arguments.end(), command.begin(), command.end());
    return RunToEnd(WineSession::Get().Program("brenvik-driver.exe"), arguments, timeout + 10s);
}

// Polled rather than taken from the driver, whose start-up and polling would
// blur both ends; 0 when the collector never saw its last acknowledgement.
double TimeTransfer(const PtyPeer& collector, std::stop_token stop) {
    std::optional<std::chrono::steady_clock::time_point> first;
    while (!stop.stop_requested()) {
        auto now = std::chrono::steady_clock::now();
        // first is the poll at which the collector held its first byte. The time runs from there
        // to the poll that sees the collector finished, at about 1 ms resolution.
        if (!first && collector.BytesReceived() > 0) first = now;
        if (first && collector.State().finished) return std::chrono::duration<double>(now - *first).count();
        std::this_thread::sleep_for(1ms);
    }
    return 0;
}

// The journals in the prefix user's "%LOCALAPPDATA%\Brenvik\Imports".
std::set<std::filesystem::path> JournalFiles() {
    std::set<std::filesystem::path> files;
    std::error_code error;
    // A missing users or Imports folder just yields no entries through error, so the set may be
    // empty.
    for (const auto& user : std::filesystem::directory_iterator(WineSession::Get().Prefix() / "drive_c/users", error)) {
        const auto folder = user.path() / "AppData/Local/Brenvik/Imports";
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.insert(entry.path());
    }
    return files;
}

// A file where "%LOCALAPPDATA%\Brenvik" should be, for as long as it lives;
// the journals already there are put back afterwards.
class BlockedJournalFolder {
public:
    // Each user with an AppData/Local folder gets a file named Brenvik. An existing folder is
    // first moved aside to Brenvik.kept, and the folder's location is recorded so the destructor
    // can undo the change.
    BlockedJournalFolder() {
        std::error_code error;
        for (const auto& user : std::filesystem::directory_iterator(WineSession::Get().Prefix() / "drive_c/users", error)) {
            const auto local = user.path() / "AppData/Local";
            if (!std::filesystem::is_directory(local)) continue;
            const auto folder = local / "Brenvik";
            if (std::filesystem::exists(folder)) std::filesystem::rename(folder, local / "Brenvik.kept");
            std::ofstream(folder) << "not a folder";
            blocked_.push_back(local);
        }
    }
    // Removes the blocking file and moves the kept folder back. When nothing was kept, the rename
    // fails into error and is ignored.
    ~BlockedJournalFolder() {
        for (const auto& local : blocked_) {
            std::filesystem::remove(local / "Brenvik");
            std::error_code error;
            std::filesystem::rename(local / "Brenvik.kept", local / "Brenvik", error);
        }
    }

private:
    std::vector<std::filesystem::path> blocked_;
};

// Returns the first journal, in path order, that was not present before the import, or empty text
// when there is none.
std::string NewJournalText(const std::set<std::filesystem::path>& before) {
    for (const auto& file : JournalFiles())
        if (!before.count(file)) return ReadAll(file);
    return {};
}


// Brenvik started, its Import clicked, its caption read and the window closed.
void DriveBrenvik(const ImportSetup& setup, std::optional<std::jthread>& transferClock, ImportOutcome& outcome) {
    WineProcess brenvik(WineSession::Get().Program("Brenvik.exe"), {});
    // The driver must answer with exactly the single line "window"; any other answer ends the run
    // with an exception.
    if (Drive({"wait-window"}, 30s) != std::vector<std::string>{"window"})
        throw std::runtime_error("Brenvik's window did not appear");

    // The journal listing and the usage snapshot are taken before the click. A journal that
    // appears later therefore counts as this import's, and the CPU time covers only the import
    // onward.
    const std::set<std::filesystem::path> journalsBefore = JournalFiles();
    ProcessUsage before = brenvik.Usage();
    auto start = std::chrono::steady_clock::now();
    for (const auto& line : Drive({"import"}, std::chrono::seconds(setup.importLimitSeconds))) {
        // Lines are matched by prefix: the text after "message: " (9 characters) is a message box
        // text, and "done" means the import finished.
        if (line.rfind("message: ", 0) == 0) outcome.messages.push_back(line.substr(9));
        if (line == "done") outcome.finished = true;
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Stopping the clock here makes TimeTransfer return 0 if the collector has not finished by the
    // end of the import.
    if (transferClock) transferClock->request_stop();
    for (const auto& line : Drive({"caption"}, 10s))
        if (line.rfind("caption: ", 0) == 0) outcome.captionAfter = line.substr(9);

    ProcessUsage after = brenvik.Usage();
    outcome.cpuSeconds = after.cpuSeconds - before.cpuSeconds;
    outcome.peakMegabytes = after.peakMegabytes;
    Drive({"close"}, 20s);
    // Finished needs both the "done" line and an exit code of 0 within 20 s of the close.
    outcome.finished = outcome.finished && brenvik.Wait(20s) == 0;
    outcome.journal = NewJournalText(journalsBefore);
}

void RunSelfRunningImporter(const ImportSetup& setup, ImportOutcome& outcome) {
    const std::vector<std::string>& command = setup.selfRunningImporter;
    auto start = std::chrono::steady_clock::now();
    // The first element is the program and the rest are its arguments. RunImport takes this path
    // only when the list is not empty.
    WineProcess importer(WineSession::Get().Program(command.front()), {command.begin() + 1, command.end()});
    // Finished only when the importer exits with code 0 within the import limit.
    outcome.finished = importer.Wait(std::chrono::seconds(setup.importLimitSeconds)) == 0;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (std::string line : Lines(importer.Output())) {
        // The output has Windows line ends, so the trailing carriage return is dropped before
        // matching.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("cpu ", 0) == 0)
            outcome.cpuSeconds = std::stod(line.substr(4));
        else
            outcome.messages.push_back(line);
    }
}

}  // namespace

const char kTargetMissingText[] =
    "System Veltra II nie jest aktywny. Przed wprowadzeniem informacji uruchom Veltra II.";
const char kCollectorSilentText[] = "Brak po\u0142\u0105czenia z kolektorem danych!";

std::string TargetVanishedText(int typedIn) {
    return "System Veltra II zosta\u0142 zamkni\u0119ty lub przesta\u0142 odpowiada\u0107 w trakcie importu. Wprowadzono " +
           std::to_string(typedIn) + " kod(\u00f3w), pozosta\u0142e kody s\u0105 nadal w kolektorze.";
}

const char kJournalUnwritableText[] =
    "Nie mo\u017cna zapisa\u0107 dziennika tego importu (folder %LOCALAPPDATA%\\Brenvik\\Imports). Import "
    "przebieg\u0142 bez dziennika.";

std::string PortUnavailableText(const std::string& portName, const std::string& reason) {
    // Each \\n is a backslash followed by an n, not a line break, matching how the driver writes
    // line breaks.
    return "Nie mo\u017cna otworzy\u0107 portu \u201e" + portName + "\u201d: " + reason +
           ".\\n\\nSprawd\u017a, czy stacja kolektora jest pod\u0142\u0105czona, czy wybrano w\u0142a\u015bciwy port "
           "i czy nie zajmuje go inny program, a nast\u0119pnie pon\u00f3w import.";
}

std::string CollectorAsleepText(const std::string& portName) {
    return "Kolektor danych na porcie \u201e" + portName +
           "\u201d nie odpowiada.\\n\\nSprawd\u017a, czy kolektor jest w\u0142\u0105czony i dobrze w\u0142o\u017cony "
           "do stacji oraz czy wybrano w\u0142a\u015bciwy port, a nast\u0119pnie pon\u00f3w import.";
}

std::string SummaryText(int all, int rejected) {
    return "Zaimportowano " + std::to_string(all) + " kod(\u00f3w) z czego " + std::to_string(rejected) +
           " odrzucono.";
}

std::unique_ptr<WineProcess> StartTarget(const std::filesystem::path& codesFile) {
    WineSession& session = WineSession::Get();
    auto readyFile = codesFile;
    readyFile += ".ready";
    // Stale codes and ready files are removed first, so WaitForFile cannot see a ready file left
    // by an earlier run. The ready file is the codes path plus .ready, for example
    // codes.txt.ready.
    std::filesystem::remove(codesFile);
    std::filesystem::remove(readyFile);
    auto target = std::make_unique<WineProcess>(
        session.Program("veltra-sim.exe"),
        std::vector<std::string>{"--out", WindowsPath(codesFile), "--ready", WindowsPath(readyFile)});
    WaitForFile(readyFile, 30s);
    return target;
}

std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ImportOutcome RunImport(const ImportSetup& setup) {
    WineSession& session = WineSession::Get();
    // The port list is imported only on the first run in this test process. Later runs import just
    // the settings, which replace the earlier ones.
    static bool portsInstalled = false;
    session.ImportRegistry("REGEDIT4\r\n\r\n" + (portsInstalled ? std::string() : PortListRegistry({1, 2, 3, 4, 7})) +
                           SettingsRegistry(setup));
    portsInstalled = true;

    // The collector's link replaces whatever the port pointed at; a port
    // without a collector points at nothing.
    auto link = session.PortLink(setup.portNumber);
    // The run stops when the port's mapping is not this link, since a collector on the link would
    // not be reached through that port.
    if (session.PortTarget(setup.portNumber) != link.string())
        throw std::runtime_error("COM" + std::to_string(setup.portNumber) + " is not mapped into the session");
    std::filesystem::remove(link);
    std::optional<PtyPeer> collector;
    if (!setup.scenario.empty()) collector.emplace(ParseCollectorScenario(setup.scenario), link.string());

    auto codesFile = session.Scratch("codes.txt"), logFile = session.Scratch("keys.txt");
    auto readyFile = session.Scratch("target-ready");
    // Removed before the target starts, so only the new target's ready file lets WaitForFile
    // return.
    std::filesystem::remove(readyFile);
    std::unique_ptr<WineProcess> target;
    if (setup.targetPresent) {
        std::vector<std::string> arguments{"--out", WindowsPath(codesFile), "--log", WindowsPath(logFile), "--ready",
                                           WindowsPath(readyFile)};
        if (setup.secondTargetClass) arguments.push_back("--second-class");
        // Each limit is passed only when set: targetClosesAfter 3 adds --close-after 3, while -1
        // adds nothing.
        for (const auto& [option, codes] : {std::pair{"--close-after", setup.targetClosesAfter},
                                            std::pair{"--hang-after", setup.targetHangsAfter}}) {
            if (codes < 0) continue;
            arguments.push_back(option);
            arguments.push_back(std::to_string(codes));
        }
        target = std::make_unique<WineProcess>(session.Program("veltra-sim.exe"), arguments);
        WaitForFile(readyFile, 30s);
    }

    std::optional<BlockedJournalFolder> blockedJournals;
    // The block lasts until RunImport returns, which is past the journal read in DriveBrenvik, and
    // its destructor then restores the folders.
    if (setup.journalFolderBlocked) blockedJournals.emplace();
    ImportOutcome outcome;
    std::optional<std::jthread> transferClock;
    if (collector)
        transferClock.emplace([&](std::stop_token stop) { outcome.transferSeconds = TimeTransfer(*collector, stop); });
    if (setup.selfRunningImporter.empty())
        DriveBrenvik(setup, transferClock, outcome);
    else
        RunSelfRunningImporter(setup, outcome);
    transferClock.reset();  // stops and joins the clock
    if (target) {
        // A target that closed itself has no window left to close.
        if (setup.targetClosesAfter < 0) Drive({"close-class", setup.secondTargetClass ? kSecondClass : kFirstClass}, 20s);
        // Codes and the key log are read only after waiting for the target, so its files hold what
        // it wrote before closing.
        target->Wait(20s);
        outcome.codes = DecodeCodes(ReadAll(codesFile));
        outcome.keyLog = Lines(ReadAll(logFile));
    }
    if (collector) {
        // Received bytes and state are taken before Stop, so they describe the collector as the
        // import left it.
        outcome.received = collector->Received();
        outcome.collector = collector->State();
        collector->Stop();
    }
    return outcome;
}

}  // namespace brenvik::e2e
