// One Brenvik process for a long run: 200 imports of 500 codes and 10,000
// hint changes, as weeks in the tray would give it. Prints the process's
// private memory (Windows' count, and Linux's private resident pages of the
// Wine process, which is the Windows process), its GDI and USER objects (as
// Windows counts them, through GetGuiResources; Wine keeps no count and says
// 0) and its windows, after a warm-up import and at the end, and their growth. A lost or garbled code, or
// a hint that did not change, fails the benchmark. Runs inside
// scripts/wine-session.sh with BRENVIK_BIN_DIR set.
//
// usage: soak_bench [--imports N] [--codes N] [--hint-changes N]

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ImportRun.h"
#include "PrefixFiles.h"
#include "PtyPeer.h"
#include "WineSession.h"

namespace {

using namespace brenvik::e2e;
using namespace std::chrono_literals;

constexpr int kCodeWidth = 13;

std::vector<std::string> Driver(const std::vector<std::string>& command) {
    std::vector<std::string> arguments{"--timeout-ms", "120000"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    int exitCode = -1;
    auto lines = RunToEnd(WineSession::Get().Program("brenvik-driver.exe"), arguments, 180s, &exitCode);
    if (exitCode != 0) throw std::runtime_error("brenvik-driver " + command.front() + " failed");
    return lines;
}

std::map<std::string, double> Usage(const WineProcess& brenvik) {
    std::map<std::string, double> usage{{"resident_private_mb", brenvik.Usage().privateMegabytes}};
    for (const auto& line : Driver({"usage"})) {
        std::istringstream words(line);
        std::string name;
        double value = 0;
        if (words >> name >> value) usage[name] = value;
    }
    return usage;
}

void Settings(const WineSession& session) {
    session.ImportRegistry(
        "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Morvane]\r\n\r\n" + PortListRegistry({1}) +
        "[HKEY_CURRENT_USER\\Software\\Morvane\\FormMain4D643DD6BD8E447C9291EEDF0A10BE65]\r\n"
        "\"ComPort\"=\"Kolektor danych (COM1)\"\r\n\"Refresh\"=\"0\"\r\n\"Cut\"=\"0\"\r\n\"Ignore\"=\"0\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\SaveForms]\r\n"
        "\"TFormMain4D643DD6BD8E447C9291EEDF0A10BE65.FormMain4D643DD6BD8E447C9291EEDF0A10BE65\"=\"1\"\r\n\r\n");
}

void Import(const WineSession& session, int codes) {
    PtyPeer collector(ParseCollectorScenario("codes-from-seq " + std::to_string(codes) + " " +
                                             std::to_string(kCodeWidth) + "\n"),
                      session.PortLink(1).string());
    auto lines = Driver({"import"});
    collector.Stop();
    const std::string summary = "message: " + SummaryText(codes, 0);
    if (lines.size() < 2 || lines[lines.size() - 2] != summary)
        throw std::runtime_error("an import did not end with its summary: " + (lines.empty() ? "" : lines[0]));
}

void PrintUsage(const char* when, std::map<std::string, double>& usage) {
    std::printf("# %s: private %.0f bytes (resident %.2f MB), GDI %.0f, USER %.0f, windows %.0f\n", when,
                usage["private"], usage["resident_private_mb"], usage["gdi"], usage["user"], usage["windows"]);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int imports = 200, codes = 500, hintChanges = 10000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--imports")) imports = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--codes")) codes = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--hint-changes")) hintChanges = std::atoi(argv[i + 1]);
    }
    if (imports < 2 || codes < 1 || hintChanges < imports || argc % 2 == 0) {
        std::fprintf(stderr, "usage: soak_bench [--imports N>=2] [--codes N] [--hint-changes N>=imports]\n");
        return 2;
    }
    try {
        WineSession& session = WineSession::Get();
        Settings(session);
        std::filesystem::remove(session.PortLink(1));
        auto target = StartTarget(session.Scratch("soak-codes.txt"));
        WineProcess brenvik(session.Program("Brenvik.exe"), {});
        Driver({"wait-window"});
        auto started = Usage(brenvik);
        PrintUsage("started", started);

        const int changesPerImport = hintChanges / imports;
        const auto begin = std::chrono::steady_clock::now();
        Import(session, codes);  // the first import and hints build what is kept for the run
        Driver({"hint-changes", std::to_string(changesPerImport)});
        auto warm = Usage(brenvik);
        PrintUsage("after the first import", warm);
        for (int i = 1; i < imports; ++i) {
            Import(session, codes);
            Driver({"hint-changes", std::to_string(changesPerImport)});
            if (i % 20 == 0) {
                auto now = Usage(brenvik);
                PrintUsage(("after import " + std::to_string(i + 1)).c_str(), now);
            }
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        auto end = Usage(brenvik);
        PrintUsage("end", end);
        Driver({"close"});
        brenvik.Wait(30s);
        Driver({"close-class", "TMain865D2C3C09434DF4AFA2EDF18B0423EA"});
        target->Wait(30s);

        std::printf("soak_seconds %.0f\n", spent.count());
        for (const char* memory : {"private", "resident_private_mb"}) {
            std::printf("soak_%s_start_end %.2f %.2f\n", memory, warm[memory], end[memory]);
            if (warm[memory] > 0)
                std::printf("soak_%s_growth_percent %.2f\n", memory, 100.0 * (end[memory] - warm[memory]) / warm[memory]);
        }
        for (const char* count : {"gdi", "user", "windows"})
            std::printf("soak_%s_start_end %.0f %.0f\n", count, warm[count], end[count]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "soak_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
