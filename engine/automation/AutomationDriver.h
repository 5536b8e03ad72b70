// The automation driver: plays the game the way a player would, for tests and scripts. A
// request is a JSON object {"id", "cmd", ...}; the answer is {"id", "ok": true, ...} or
// {"id", "ok": false, "error"}. Commands and their members are described in
// docs/automation.md. Commands that step frames run them through the application, so
// Execute() must be called between frames, on the main thread. Errors in a request never
// escape: they become error answers.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/log/LogEvents.h"

namespace engine {

class Application;
class GameObject;

class AutomationDriver {
public:
    // The most one command may step: an hour of game time at 60 frames a second. A script
    // cannot stop a command once sent, so none may run for longer than this.
    static constexpr double kMaxCommandSeconds = 3600;
    static constexpr int kMaxCommandFrames = 216000;

    explicit AutomationDriver(Application& app);
    ~AutomationDriver();
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    Json Execute(const Json& request);
    // One line of the JSON-lines protocol; the answer line without its line feed, or an
    // empty string for a blank line.
    std::string HandleLine(std::string_view line);
    bool QuitRequested() const { return m_Quit; }

    // Serves JSON lines from a file descriptor until end of input or "quit". With
    // `runWhileIdle` (real-clock runs) frames keep running while no request is waiting;
    // otherwise the game only moves when a command steps it.
    void ServeLines(int inputFd, int outputFd, bool runWhileIdle);
    // Listens on 127.0.0.1:`port` (0 picks one; `onListening` gets it) and serves every
    // client that connects the same way, each read as its bytes arrive, until "quit" (from
    // any client) or the application quits.
    void ServeLoopback(int port, bool runWhileIdle, const std::function<void(int)>& onListening = {});

    // All roots of the loaded scenes, kept objects included.
    std::vector<GameObject*> Roots() const;
    // The objects a path names, or throws with a clear message.
    std::vector<GameObject*> Resolve(const std::string& path) const;

private:
    struct LineStream;
    struct LogLine {
        int level;
        std::string text;
        long long frame;
    };

    Json Dispatch(const std::string& command, const Json& request);
    // The answer line: never throws, whatever the answer holds.
    static std::string EncodeAnswer(Json answer);
    // Steps one frame, paced to real time while HTTP requests are in flight or asset loads
    // are pending.
    void StepFrame();
    bool WaitingOnOtherThreads() const;
    int FramesFor(double seconds) const;

    Json Dump(const Json& request);
    Json Find(const Json& request);
    Json Click(const Json& request);
    Json Tap(const Json& request);
    Json Drag(const Json& request);
    Json Type(const Json& request);
    Json ReadText(const Json& request);
    Json Wait(const Json& request);
    Json Frames(const Json& request);
    Json Advance(const Json& request);
    Json Screenshot(const Json& request);
    Json Scenes(const Json& request);
    Json Toasts(const Json& request);
    Json Prefs(const Json& request);
    Json Opened(const Json& request);
    Json Log(const Json& request);

    GameObject& One(const Json& request, const char* member = "path") const;
    void PressAndRelease(float x, float y);

    Application& m_App;
    bool m_Quit = false;
    LogSubscription m_LogSubscription;
    std::shared_ptr<std::mutex> m_LogMutex;
    std::shared_ptr<std::deque<LogLine>> m_Log;
};

}  // namespace engine
