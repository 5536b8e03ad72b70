// orchard: the desktop client. Windowed by default; --offscreen draws into memory and
// --headless draws nothing (both on a manual clock). --automation reads driver commands as
// JSON lines on standard input and answers on standard output, --automation-port PORT on a
// loopback socket instead; --screenshot FILE (offscreen) runs --seconds of game time and
// writes the last frame.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "client/startup/ClientHost.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/Application.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"

namespace {

struct CommandLine {
    ClientHostOptions host;
    bool automation = false;
    bool verbose = false;
    int automationPort = -1;  // -1: no socket
    std::string screenshot;
    double seconds = 4.0;
    bool agree = false;
};

// Asked for (no problem): on standard output, exit status 0; after a mistake: on standard
// error, exit status 2.
[[noreturn]] void Usage(const std::string& problem) {
    std::ostream& out = problem.empty() ? std::cout : std::cerr;
    if (!problem.empty()) out << "orchard: " << problem << "\n";
    out << "usage: orchard [--offscreen | --headless] [--settings FILE] [--data DIR] [--assets DIR]\n"
           "               [--automation | --automation-port PORT] [--screenshot FILE [--seconds S] [--agree]]\n"
           "               [--no-sound] [--verbose]\n"
           "  --settings FILE  deployment settings (default: DATA/client-settings.json)\n"
           "  --data DIR       persistent data folder (default: "
        << ClientHost::DefaultDataFolder().string()
        << ")\n"
           "  --assets DIR     the assets folder (default: the source tree's)\n"
           "  --offscreen      draw into memory, on a manual clock; --headless: draw nothing\n"
           "  --automation     driver commands as JSON lines on standard input (docs/automation.md)\n"
           "  --automation-port PORT  driver commands on 127.0.0.1:PORT (0 picks a free one;\n"
           "                   the port is printed on standard output)\n"
           "  --screenshot FILE  (with --offscreen) run --seconds of game time (default 4),\n"
           "                   write the screen to FILE and exit\n"
           "  --agree          (with --screenshot) press 同意 when the terms are asked, as a player\n"
           "                   would, then run the --seconds\n"
           "  --no-sound       no audio device\n"
           "  --verbose        the console shows the whole log (default: warnings and errors)\n";
    std::exit(problem.empty() ? 0 : 2);
}

CommandLine Parse(int argc, char** argv) {
    CommandLine line;
    line.host.mode = ClientMode::Window;
    line.host.assetsFolder = ORCHARD_ASSETS_DIR;
    bool modeGiven = false;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--offscreen" || arg == "--headless") {
            if (modeGiven) Usage("choose one of --offscreen and --headless");
            modeGiven = true;
            line.host.mode = arg == "--offscreen" ? ClientMode::Offscreen : ClientMode::Headless;
        } else if (arg == "--settings") {
            line.host.settingsFile = value(i);
        } else if (arg == "--data") {
            line.host.dataFolder = value(i);
        } else if (arg == "--assets") {
            line.host.assetsFolder = value(i);
        } else if (arg == "--automation") {
            line.automation = true;
        } else if (arg == "--automation-port") {
            const std::string text = value(i);
            char* end = nullptr;
            long port = std::strtol(text.c_str(), &end, 10);
            if (end == text.c_str() || *end != '\0' || port < 0 || port > 65535) {
                Usage("--automation-port takes a port from 0 to 65535");
            }
            line.automationPort = static_cast<int>(port);
        } else if (arg == "--screenshot") {
            line.screenshot = value(i);
        } else if (arg == "--seconds") {
            const std::string text = value(i);
            char* end = nullptr;
            line.seconds = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(line.seconds > 0 && line.seconds < 3600)) {
                Usage("--seconds takes a number of seconds between 0 and 3600");
            }
        } else if (arg == "--agree") {
            line.agree = true;
        } else if (arg == "--verbose") {
            line.verbose = true;
        } else if (arg == "--no-sound") {
            line.host.sound = false;
        } else if (arg == "--help" || arg == "-h") {
            Usage("");
        } else {
            Usage("unknown option " + arg);
        }
    }
    if (line.agree && line.screenshot.empty()) Usage("--agree goes with --screenshot");
    if (!line.screenshot.empty() && line.host.mode != ClientMode::Offscreen) {
        Usage("--screenshot needs --offscreen");
    }
    if (line.automation && line.automationPort >= 0) Usage("choose one of --automation and --automation-port");
    if (!line.screenshot.empty() && (line.automation || line.automationPort >= 0)) {
        Usage("--screenshot and the automation driver do not go together");
    }
    if (line.host.dataFolder.empty()) line.host.dataFolder = ClientHost::DefaultDataFolder();
    if (line.host.settingsFile.empty()) line.host.settingsFile = line.host.dataFolder / "client-settings.json";
    return line;
}

// Runs the game for a stretch of game time through the driver (which paces frames to real
// time while requests are in flight) and writes the last frame.
int TakeScreenshot(ClientHost& host, const CommandLine& line) {
    auto& driver = host.Driver();
    if (line.agree) {
        // A first start asks for the terms; a later one goes straight on and answers no popup.
        const std::string agree = "//UIPrivacyPopup/panel/agreeButton";
        engine::Json asked = driver.Execute({{"id", 0}, {"cmd", "wait"}, {"path", agree}, {"timeout", 5}});
        if (asked.value("ok", false)) {
            driver.Execute({{"id", 0}, {"cmd", "frames"}, {"n", 30}});  // the popup's opening
            engine::Json pressed = driver.Execute({{"id", 0}, {"cmd", "click"}, {"path", agree}});
            if (!pressed.value("ok", false)) {
                std::cerr << "orchard: " << pressed.value("error", std::string("the terms could not be agreed to"))
                          << "\n";
                return 1;
            }
        }
    }
    for (const engine::Json& request :
         {engine::Json{{"id", 1}, {"cmd", "advance"}, {"seconds", line.seconds}},
          engine::Json{
              {"id", 2}, {"cmd", "screenshot"}, {"file", std::filesystem::absolute(line.screenshot).string()}}}) {
        engine::Json answer = driver.Execute(request);
        if (!answer.value("ok", false)) {
            std::cerr << "orchard: " << answer.value("error", std::string("the screenshot failed")) << "\n";
            return 1;
        }
    }
    std::cout << "wrote " << line.screenshot << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Pictures, textures and sounds are blocks of hundreds of kilobytes to megabytes, made
    // while a page loads and many freed soon after (decoded pixels once uploaded). Left to
    // itself glibc raises its mmap threshold after the first such block is freed and keeps
    // the later ones in the heap, whose freed middle stays resident; a fixed threshold gives
    // each big block its own mapping, returned to the system when it is freed.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A reader that goes away (a script's pipe, a socket) is an error on that write, after
    // which the client ends cleanly; the default SIGPIPE would kill it mid-frame.
    ::signal(SIGPIPE, SIG_IGN);
    CommandLine line = Parse(argc, argv);
    // The trace of every request and load is for whoever asks for it; the data folder's log
    // files and the driver's "log" command keep all of it either way.
    if (!line.verbose) engine::Debug::SetConsoleMinimumLevel(engine::LogType::Warning);
    try {
        ClientHost host(line.host);
        host.Boot();
        if (!line.screenshot.empty()) return TakeScreenshot(host, line);
        if (line.automation) {
            // A windowed game keeps running between requests; a manual clock only moves when
            // a command steps it.
            host.Driver().ServeLines(STDIN_FILENO, STDOUT_FILENO, line.host.mode == ClientMode::Window);
            return 0;
        }
        if (line.automationPort >= 0) {
            host.Driver().ServeLoopback(line.automationPort, line.host.mode == ClientMode::Window,
                                        [](int port) { std::cout << "automation on 127.0.0.1:" << port << std::endl; });
            return 0;
        }
        if (line.host.mode != ClientMode::Window) {
            std::cerr << "orchard: without a window the game only runs under --automation, --automation-port or "
                         "--screenshot\n";
            return 2;
        }
        host.App().Run();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "orchard: " << e.what() << "\n";
        return 1;
    }
}
