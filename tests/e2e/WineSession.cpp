/*
 * Locates the Wine test session from environment variables and starts Windows programs under Wine
 * as child processes, each with standard output sent to its own file in the session's scratch
 * directory. WineSession is a singleton built on first use. WineProcess asks it for the wine
 * command and scratch paths, so the first process start throws if the environment is not prepared.
 * WineProcess reaps its child through Running, which Wait polls and the destructor checks before
 * killing. RunToEnd combines a start, a bounded wait and the output split into lines.
 */
#include "WineSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

// Each spawned child gets the test's current environment unchanged, so WINEPREFIX and the other
// session variables reach Wine.
extern char** environ;

namespace brenvik::e2e {
namespace {

// An unset variable and an empty one both count as missing.
std::string RequiredEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set: run inside scripts/wine-session.sh");
    return value;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The function-local static is built once, on the first call, with thread-safe initialisation; if
// the constructor throws, the next call tries again.
WineSession& WineSession::Get() {
    static WineSession session;
    return session;
}

// Members are initialised in declaration order, which scratch_ needs because it is derived from
// portsDir_: BRENVIK_PORTS_DIR=/tmp/s/ports gives the scratch directory /tmp/s/e2e. BRENVIK_WINE
// is optional; the default, wine, is looked up on PATH by posix_spawnp.
WineSession::WineSession()
    : binDir_(RequiredEnv("BRENVIK_BIN_DIR")),
      portsDir_(RequiredEnv("BRENVIK_PORTS_DIR")),
      prefix_(RequiredEnv("WINEPREFIX")),
      scratch_(portsDir_.parent_path() / "e2e"),
      wine_(std::getenv("BRENVIK_WINE") ? std::getenv("BRENVIK_WINE") : "wine") {
    // A marker file must exist in the prefix, so a WINEPREFIX that points at an ordinary prefix
    // stops the run before any registry import reaches it.
    if (!std::filesystem::exists(prefix_ / ".brenvik-test-prefix"))
        throw std::runtime_error("WINEPREFIX is not a test prefix");
    // Succeeds also when the directory already exists.
    std::filesystem::create_directories(scratch_);
}

std::filesystem::path WineSession::Scratch(const std::string& name) const { return scratch_ / name; }

void WineSession::ImportRegistry(const std::string& regText) const {
    auto file = Scratch("import.reg");
    // Every call overwrites the same import.reg; writing in binary mode keeps the text's CRLF line
    // ends as given.
    std::ofstream(file, std::ios::binary) << regText;
    int exitCode = -1;
    // regedit runs as a Wine program and finds the file through drive Z:, the Unix root, so
    // /tmp/s/e2e/import.reg becomes Z:/tmp/s/e2e/import.reg. A timeout leaves exitCode at -1,
    // which also throws.
    RunToEnd("regedit", {"/S", "Z:" + file.string()}, std::chrono::seconds(30), &exitCode);
    if (exitCode != 0) throw std::runtime_error("regedit failed");
}

// Reads the prefix's dosdevices/comN symlink; a missing link or a non-link gives an empty string,
// so PortTarget(3) with no com3 entry returns "".
std::string WineSession::PortTarget(int number) const {
    std::error_code error;
    auto target = std::filesystem::read_symlink(prefix_ / "dosdevices" / ("com" + std::to_string(number)), error);
    return error ? std::string() : target.string();
}

WineProcess::WineProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    // The counter is shared by all instances and is combined with the pid to give each process its
    // own output file, e.g. out-4321-1 and out-4321-2.
    static std::atomic<int> serial{0};
    outputFile_ = WineSession::Get().Scratch("out-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::vector<std::string> words{WineSession::Get().Wine(), program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into words, which must stay alive until the spawn call returns.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdout and stdin are redirected. stdout goes to a truncated output file, and stdin
    // comes from /dev/null, so the child reads end-of-file at once; stderr stays the test's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // posix_spawnp reports failure through its return value, not errno.
    int result = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) throw std::runtime_error("cannot start " + program.string());
}

// The blocking waitpid after the kill reaps the child. The output file is removed in every case,
// so Output must be read before destruction.
WineProcess::~WineProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
    std::filesystem::remove(outputFile_);
}

// Polls without blocking. Once waitpid reports the child, its status stays in status_ and pid_
// becomes -1, so later calls return false without calling waitpid again.
bool WineProcess::Running() {
    if (pid_ < 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Polls every 20 ms. A normal exit returns the child's exit code; death by a signal gives 128 plus
// the signal number, so SIGKILL (9) gives 137. A timeout returns -1 and leaves the child running.
int WineProcess::Wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

// Each field stays 0 when its /proc file or line is missing.
ProcessUsage WineProcess::Usage() const {
    ProcessUsage usage;
    auto proc = std::filesystem::path("/proc") / std::to_string(pid_);
    // utime and stime are fields 14 and 15: the 12th and 13th after the
    // parenthesised name, which may itself hold spaces.
    std::string stat = ReadFile(proc / "stat");
    // Splitting after the last ')' stops a name that holds spaces or parentheses from shifting the
    // fields.
    std::istringstream afterName(stat.substr(stat.rfind(')') + 1));
    std::vector<std::string> fields{std::istream_iterator<std::string>(afterName), {}};
    if (fields.size() > 12)
        usage.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::istringstream status(ReadFile(proc / "status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) usage.peakMegabytes = std::stod(line.substr(6)) / 1024;
    std::istringstream rollup(ReadFile(proc / "smaps_rollup"));
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            usage.privateMegabytes += std::stod(line.substr(line.find(':') + 1)) / 1024;
    return usage;
}

std::string WineProcess::Output() const { return ReadFile(outputFile_); }

// If the timeout passes, the code is -1, the partial output is still read, and the process is
// killed when it leaves scope. Lines are split on newlines with a trailing carriage return
// dropped, so Windows CRLF output gives clean lines.
std::vector<std::string> RunToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                  std::chrono::milliseconds timeout, int* exitCode) {
    WineProcess process(program, arguments);
    int code = process.Wait(timeout);
    if (exitCode) *exitCode = code;
    std::vector<std::string> lines;
    std::istringstream text(process.Output());
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace brenvik::e2e
