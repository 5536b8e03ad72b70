/*
 * Lets a client drive a running Application with JSON commands, one per line, and answers each
 * with one JSON line. HandleLine parses the line, Execute checks it and Dispatch picks the
 * handler; a handler reports failure by throwing, which Execute turns into an answer with "ok"
 * false. Commands that take time step the application's frames themselves, so none may run from
 * inside a frame. Object pointers are looked up anew for each command, since any frame stepped may
 * destroy objects. Log messages arrive from any thread and are kept in a bounded queue under its
 * own mutex.
 */
#include "engine/automation/AutomationDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include "engine/assets/AssetLoader.h"
#include "engine/automation/AutomationHooks.h"
#include "engine/automation/DriverText.h"
#include "engine/automation/ObjectPath.h"
#include "engine/automation/ObjectRecords.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/input/PointerInput.h"
#include "engine/platform/SystemShell.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {

// A failed command: its message becomes the answer's "error".
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every type other than Log and Warning counts as 2. The result also indexes the names in the log
// command, so it must stay within 0 to 2.
int LevelOf(LogType type) {
    switch (type) {
        case LogType::Log:
            return 0;
        case LogType::Warning:
            return 1;
        default:
            return 2;
    }
}

// Both the number of log lines kept, the oldest being dropped first, and the most that one log
// command may ask for.
constexpr size_t kLogLines = 1000;

std::string RequireString(const Json& request, const char* member) {
    auto it = request.find(member);
    if (it == request.end() || !it->is_string()) throw CommandError(std::string("\"") + member + "\" must be a string");
    return it->get<std::string>();
}

// The fallback is for an absent member alone. One that is present with the wrong type is an error,
// so a client's mistake is not hidden by a default.
std::string StringOr(const Json& request, const char* member, const std::string& fallback) {
    return request.contains(member) ? RequireString(request, member) : fallback;
}

bool BoolOr(const Json& request, const char* member, bool fallback) {
    auto it = request.find(member);
    if (it == request.end()) return fallback;
    if (!it->is_boolean()) throw CommandError(std::string("\"") + member + "\" must be true or false");
    return it->get<bool>();
}

std::string Bound(double value) {
    std::string text = std::to_string(value);
    // std::to_string writes six decimals, so 1.500000 becomes 1.5. The decimal point stops the
    // trimming, so 10.000000 becomes "10." and then 10, not 1.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// A number member within [min, max]; `fallback` when it is absent. Large or odd numbers are
// refused rather than cast, where they would wrap or be cut to some other value.
double NumberIn(const Json& request, const char* member, double fallback, double min, double max) {
    auto it = request.find(member);
    if (it == request.end()) return fallback;
    // A value that is not a number becomes NaN, which fails every comparison. The test below is
    // therefore written as "not within the range": asking whether it lies outside would let NaN
    // through.
    double value = it->is_number() ? it->get<double>() : NAN;
    if (!(value >= min && value <= max)) {
        throw CommandError(std::string("\"") + member + "\" must be a number from " + Bound(min) + " to " + Bound(max));
    }
    return value;
}

int64_t WholeNumberIn(const Json& request, const char* member, int64_t fallback, int64_t min, int64_t max) {
    auto it = request.find(member);
    if (it == request.end()) return fallback;
    double value = it->is_number() ? it->get<double>() : NAN;
    // The value is judged by what it is, not by how it is written: 2.0 passes as 2, while 2.5 is
    // refused.
    if (!(value >= static_cast<double>(min) && value <= static_cast<double>(max)) || value != std::floor(value)) {
        throw CommandError(std::string("\"") + member + "\" must be a whole number from " + std::to_string(min) +
                           " to " + std::to_string(max));
    }
    return static_cast<int64_t>(value);
}

// An error's text as the answer carries it: bounded, printable, and without the JSON
// library's "[json.exception.type_error.302] " prefix.
std::string ErrorText(std::string_view what) {
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return DriverExcerpt(what, 2000);
}

// Screen coordinates and distances: far beyond any screen, still exact as floats.
constexpr double kMaxPixels = 1e6;

// The one member of `choices` present in the request; an error when none or several are.
std::string OneOf(const Json& request, const char* command, std::initializer_list<const char*> choices) {
    std::string names;
    for (const char* choice : choices) names += std::string(names.empty() ? "" : ", ") + "\"" + choice + "\"";
    std::string found;
    for (const char* choice : choices) {
        // Presence alone counts, so a member set to null is still taken as the choice, and its
        // type is checked later by whoever reads it.
        if (!request.contains(choice)) continue;
        if (!found.empty()) {
            throw CommandError(std::string(command) + " takes one of " + names + ", not both \"" + found + "\" and \"" +
                               choice + "\"");
        }
        found = choice;
    }
    if (found.empty()) throw CommandError(std::string(command) + " needs one of " + names);
    return found;
}

// The UI is looked up at each use, and a run without one gets an error answer instead of a null
// pointer.
UISystem& RequireUI() {
    UISystem* ui = UISystem::Current();
    if (!ui) throw CommandError("this run has no UI system");
    return *ui;
}

// Looks both ways along the hierarchy. A click aimed at a button may hit the label inside it, and
// one aimed at the label may hit the button around it; both count. A sibling or an unrelated
// object does not.
bool IsInSubtreeOrAncestor(GameObject* hit, GameObject* target) {
    for (GameObject* at = hit; at; at = at->Parent()) {
        if (at == target) return true;
    }
    for (GameObject* at = target; at; at = at->Parent()) {
        if (at == hit) return true;
    }
    return false;
}

void CollectTexts(GameObject& object, std::vector<std::string>& texts) {
    // An inactive object hides its whole subtree. A disabled Text, below, hides just its own
    // words, and the children are still visited.
    if (!object.ActiveInHierarchy()) return;
    if (auto* text = object.GetComponent<Text>(); text && text->Enabled()) {
        std::string visible = text->VisibleText();
        if (!visible.empty()) texts.push_back(visible);
    }
    for (const auto& child : object.Children()) CollectTexts(*child, texts);
}

}  // namespace

AutomationDriver::AutomationDriver(Application& app)
    : m_App(app), m_LogMutex(std::make_shared<std::mutex>()), m_Log(std::make_shared<std::deque<LogLine>>()) {
    // The handler owns what it writes into, so a late message never reaches a gone driver.
    auto mutex = m_LogMutex;
    auto lines = m_Log;
    Application* application = &app;
    m_LogSubscription = LogEvents::OnAnyThread().Subscribe([mutex, lines, application](const LogMessage& message) {
        std::lock_guard lock(*mutex);
        // The frame count is read on the main thread alone; lines logged from other threads carry
        // -1 instead.
        long long frame = LogContext::IsMainThread() ? application->Frame().frameCount : -1;
        lines->push_back(LogLine{LevelOf(message.type), message.text, frame});
        if (lines->size() > kLogLines) lines->pop_front();
    });
}

AutomationDriver::~AutomationDriver() {
    m_LogSubscription.Dispose();
}

std::string AutomationDriver::HandleLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    // A blank line gets an empty string back, not an error answer.
    if (line.find_first_not_of(" \t") == std::string_view::npos) return {};
    Json request;
    try {
        request = ParseJson(line);
    } catch (const std::exception& e) {
        // The parser's message quotes the input; only a short, escaped excerpt of it is kept.
        return EncodeAnswer(
            Json{{"id", nullptr}, {"ok", false}, {"error", "not a JSON line: " + DriverExcerpt(e.what(), 200)}});
    }
    return EncodeAnswer(Execute(request));
}

std::string AutomationDriver::EncodeAnswer(Json answer) {
    // Changes the answer in place before it is written, so that text JSON cannot carry does not
    // lose the whole answer.
    MakeEncodable(answer);
    try {
        return DumpCompact(answer);
    } catch (const std::exception& e) {
        // The replacement carries the id and a short message but none of the data that failed. An
        // id for which MakeEncodable returns true is answered as null, so that this second write
        // does not fail on the same value.
        Json id = answer.is_object() && answer.contains("id") ? answer["id"] : Json(nullptr);
        return DumpCompact(Json{{"id", MakeEncodable(id) ? Json(nullptr) : id},
                                {"ok", false},
                                {"error", "the answer could not be written: " + DriverExcerpt(e.what())}});
    }
}

Json AutomationDriver::Execute(const Json& request) {
    // Taken before anything can throw, so a failed command still answers with the id it came with.
    // A request that is not an object, or has no id, gets null.
    Json id = request.is_object() && request.contains("id") ? request["id"] : Json(nullptr);
    Json answer;
    try {
        if (!request.is_object()) throw CommandError("a request must be a JSON object");
        auto cmd = request.find("cmd");
        if (cmd == request.end() || !cmd->is_string()) throw CommandError("a request needs a string \"cmd\"");
        // Many handlers run frames themselves, which from inside a frame would nest one frame in
        // another.
        if (m_App.IsInFrame()) throw CommandError("the driver cannot run commands from inside a frame");
        answer = Dispatch(cmd->get<std::string>(), request);
    } catch (const std::exception& e) {
        // Catches CommandError and whatever else the engine or the libraries throw, so one bad
        // command does not end the session.
        return Json{{"id", id}, {"ok", false}, {"error", ErrorText(e.what())}};
    } catch (...) {
        return Json{{"id", id}, {"ok", false}, {"error", "the command failed with an unknown error"}};
    }
    Json full = Json{{"id", id}, {"ok", true}};
    // The handler's members are copied over the two above, so a handler must not return one named
    // "id" or "ok".
    for (auto& [key, value] : answer.items()) full[key] = value;
    return full;
}

Json AutomationDriver::Dispatch(const std::string& command, const Json& request) {
    if (command == "dump") return Dump(request);
    if (command == "find") return Find(request);
    if (command == "click") return Click(request);
    if (command == "tap") return Tap(request);
    if (command == "drag") return Drag(request);
    if (command == "type") return Type(request);
    if (command == "text") return ReadText(request);
    if (command == "wait") return Wait(request);
    if (command == "frames") return Frames(request);
    if (command == "advance") return Advance(request);
    if (command == "screenshot") return Screenshot(request);
    if (command == "scene") return Scenes(request);
    if (command == "toasts") return Toasts(request);
    if (command == "prefs") return Prefs(request);
    if (command == "opened") return Opened(request);
    if (command == "log") return Log(request);
    if (command == "quit") {
        // Quitting is answered like any other command: the empty object returned here becomes a
        // plain "ok" for the client.
        m_Quit = true;
        m_App.Quit();
        return Json::object();
    }
    throw CommandError("unknown command " + DriverQuote(command));
}

std::vector<GameObject*> AutomationDriver::Roots() const {
    std::vector<GameObject*> roots;
    std::vector<Scene*> scenes = m_App.Scenes().LoadedScenes();
    // The scene of objects kept across loads may or may not be among the loaded ones. The search
    // keeps its roots from being listed twice.
    if (Scene* kept = m_App.Scenes().DontDestroyOnLoadScene()) {
        if (std::find(scenes.begin(), scenes.end(), kept) == scenes.end()) scenes.push_back(kept);
    }
    for (Scene* scene : scenes) {
        for (const auto& root : scene->RootObjects()) {
            // A destroyed object can still sit in its scene's list, so it is skipped here, and
            // Resolve and Find do the same for children.
            if (!root->IsDestroyed()) roots.push_back(root.get());
        }
    }
    return roots;
}

std::vector<GameObject*> AutomationDriver::Resolve(const std::string& path) const {
    std::vector<ObjectPathStep> steps;
    try {
        steps = ParseObjectPath(path);
    } catch (const ObjectPathError& e) {
        // Bad path syntax is the client's mistake and is reported as a failed command. A
        // well-formed path that matches nothing gives an empty list, and each caller decides
        // whether that is an error.
        throw CommandError(e.what());
    }
    return ResolveObjectPath(
        Roots(), steps,
        [](GameObject* object) {
            // Inactive children stay in, so a path can name a hidden object; commands that need a
            // visible one check that themselves.
            std::vector<GameObject*> children;
            for (const auto& child : object->Children()) {
                if (!child->IsDestroyed()) children.push_back(child.get());
            }
            return children;
        },
        [](GameObject* object) -> const std::string& { return object->Name(); });
}

GameObject& AutomationDriver::One(const Json& request, const char* member) const {
    std::string path = RequireString(request, member);
    auto found = Resolve(path);
    if (found.empty()) throw CommandError("no object matches " + DriverQuote(path));
    // When several objects match, the first is taken without complaint. The reference is good
    // until a frame is stepped, since that frame may destroy the object.
    return *found.front();
}

int AutomationDriver::FramesFor(double seconds) const {
    ManualClock* clock = m_App.ManualFrameClock();
    // The length of the last frame serves as the step of the manual clock. Before there is one, or
    // with a real clock, a sixtieth of a second is assumed.
    double step = clock && m_App.Frame().unscaledDeltaTime > 0 ? m_App.Frame().unscaledDeltaTime : 1.0 / 60.0;
    // Rounds up, so at least the time asked for passes: with a step of 1/60, 0.51 s is 30.6 steps
    // and takes 31 frames. The small subtraction keeps a quotient such as 30.0000000001, which is
    // rounding noise, from costing a 31st frame for half a second.
    return std::max(0, static_cast<int>(std::ceil(seconds / step - 1e-9)));
}

// True while a request, a scene load or an asset load is pending. A service that this run does not
// have counts as having nothing pending.
bool AutomationDriver::WaitingOnOtherThreads() const {
    auto* hooks = m_App.Services().Find<AutomationHooks>();
    if (hooks && hooks->requestsInFlight && hooks->requestsInFlight() > 0) return true;
    if (m_App.Scenes().PreparingLoads() > 0) return true;
    auto* assets = m_App.Services().Find<AssetLoader>();
    return assets && assets->PendingLoads() > 0;
}

void AutomationDriver::StepFrame() {
    if (WaitingOnOtherThreads() && m_App.ManualFrameClock()) {
        // With a request in flight or a file being read, game time may not outrun the other
        // thread: one frame takes at least its step in wall-clock time, so timeouts, replies
        // and loads keep their real order however slow the machine is.
        double step = m_App.Frame().unscaledDeltaTime > 0 ? m_App.Frame().unscaledDeltaTime : 1.0 / 60.0;
        // The deadline is set before the frame runs, so the frame's own work counts towards it:
        // with a step of 16.7 ms and 5 ms of work, about 11.7 ms are slept.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(step);
        m_App.RunFrames(1);
        std::this_thread::sleep_until(until);
        return;
    }
    // With nothing pending, a manual clock may run as fast as the machine allows. A real clock
    // keeps its own time and needs no wait either.
    m_App.RunFrames(1);
}

void AutomationDriver::PressAndRelease(float x, float y) {
    PointerInput& input = RequireUI().Input();
    // The move comes first, so the pointer is already in place when the button goes down. Press
    // and release fall in separate frames, so the application sees the button held for a frame, as
    // with a real click.
    input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseMove, {x, y}));
    input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, {x, y}));
    StepFrame();
    input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, {x, y}));
    StepFrame();
}

Json AutomationDriver::Dump(const Json& request) {
    Json tree = Json::array();
    if (request.contains("path")) {
        // A path that matches nothing gives an empty tree here, while find reports it as an error.
        for (GameObject* object : Resolve(RequireString(request, "path")))
            tree.push_back(DescribeObject(*object, true));
    } else {
        for (GameObject* root : Roots()) tree.push_back(DescribeObject(*root, true));
    }
    return Json{{"tree", std::move(tree)}};
}

Json AutomationDriver::Find(const Json& request) {
    bool all = BoolOr(request, "all", false);
    std::vector<GameObject*> found;
    std::string what;
    std::string by = OneOf(request, "find", {"path", "text", "component"});
    if (by == "path") {
        std::string path = RequireString(request, "path");
        what = "path " + DriverQuote(path);
        found = Resolve(path);
    } else {
        // Text and component searches walk every live object from the roots, parents before
        // children, inactive ones included.
        bool byText = by == "text";
        std::string wanted = RequireString(request, by.c_str());
        bool contains = BoolOr(request, "contains", false);
        what = by + " " + DriverQuote(wanted);
        // A lambda has no name inside its own body, so it is handed itself as an argument in order
        // to recurse.
        auto visit = [&](auto& self, GameObject& object) -> void {
            bool match = false;
            if (byText) {
                auto text = VisibleTextOf(object);
                // The whole text must match unless "contains" is set. A component's type name,
                // below, is compared in full either way.
                match = text && (contains ? text->find(wanted) != std::string::npos : *text == wanted);
            } else {
                for (const auto& component : object.Components()) {
                    match = match || (!component->IsDestroyed() && ShortTypeName(*component) == wanted);
                }
            }
            if (match) found.push_back(&object);
            for (const auto& child : object.Children()) {
                if (!child->IsDestroyed()) self(self, *child);
            }
        };
        for (GameObject* root : Roots()) visit(visit, *root);
    }
    if (found.empty()) throw CommandError("nothing matches " + what);
    Json objects = Json::array();
    for (GameObject* object : found) {
        objects.push_back(DescribeObject(*object, false));
        // Without "all" the answer holds just the first match, in the order of the walk or of the
        // path lookup.
        if (!all) break;
    }
    return Json{{"objects", std::move(objects)}};
}

Json AutomationDriver::Click(const Json& request) {
    GameObject& target = One(request);
    // Kept as text before any frame runs, because the click may destroy the target.
    std::string path = DriverQuote(target.Path());
    if (!target.ActiveInHierarchy()) throw CommandError(path + " is inactive");
    // Asks for the Selectable through the parents, so a click on the label of a disabled button is
    // refused as well.
    if (auto* selectable = target.GetComponentInParent<Selectable>(); selectable && !selectable->IsInteractable()) {
        throw CommandError(path + " is not interactable");
    }
    auto rect = ScreenRectOf(target);
    if (!rect) throw CommandError(path + " has no place on the screen");
    Vec2 centre = rect->Center();
    UISystem& ui = RequireUI();
    // Asks beforehand what the pointer would hit at the centre, so a covered target gives an error
    // naming the object in the way instead of a click that lands on something else.
    GameObject* hit = ui.Events().RaycastTop(centre);
    if (!hit) throw CommandError(path + " takes no pointer input at its centre");
    if (!IsInSubtreeOrAncestor(hit, &target)) {
        throw CommandError(path + " is covered by " + DriverQuote(hit->Path()));
    }
    // Read before the press, since the object hit may be gone once the frames have run.
    std::string hitPath = hit->Path();
    PressAndRelease(centre.x, centre.y);
    return Json{{"hit", hitPath}};
}

Json AutomationDriver::Tap(const Json& request) {
    // NaN stands for an absent coordinate. It cannot be confused with a value that was sent,
    // because NumberIn refuses NaN.
    float x = static_cast<float>(NumberIn(request, "x", NAN, -kMaxPixels, kMaxPixels));
    float y = static_cast<float>(NumberIn(request, "y", NAN, -kMaxPixels, kMaxPixels));
    if (std::isnan(x) || std::isnan(y)) throw CommandError("tap needs \"x\" and \"y\"");
    GameObject* hit = RequireUI().Events().RaycastTop({x, y});
    // Unlike click, a tap goes ahead whatever lies under the point; null tells the client that
    // nothing there took pointer input.
    Json hitPath = hit ? Json(hit->Path()) : Json(nullptr);
    PressAndRelease(x, y);
    return Json{{"hit", hitPath}};
}

Json AutomationDriver::Drag(const Json& request) {
    Vec2 from;
    // A path takes precedence: "x" and "y" are not read when one is given. The drag then begins at
    // the object's centre.
    if (request.contains("path")) {
        GameObject& target = One(request);
        auto rect = ScreenRectOf(target);
        if (!target.ActiveInHierarchy() || !rect)
            throw CommandError(DriverQuote(target.Path()) + " is not on the screen");
        from = rect->Center();
    } else {
        from = Vec2{static_cast<float>(NumberIn(request, "x", NAN, -kMaxPixels, kMaxPixels)),
                    static_cast<float>(NumberIn(request, "y", NAN, -kMaxPixels, kMaxPixels))};
        if (std::isnan(from.x) || std::isnan(from.y)) throw CommandError("drag needs \"path\" or \"x\" and \"y\"");
    }
    Vec2 by{static_cast<float>(NumberIn(request, "dx", 0, -kMaxPixels, kMaxPixels)),
            static_cast<float>(NumberIn(request, "dy", 0, -kMaxPixels, kMaxPixels))};
    int frames = static_cast<int>(WholeNumberIn(request, "frames", 10, 1, kMaxCommandFrames));
    PointerInput& input = RequireUI().Input();
    input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseMove, from));
    input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseDown, from));
    StepFrame();
    for (int i = 1; i <= frames; ++i) {
        // The fraction ends at exactly 1, so the last move lands on the release point: a "dx" of
        // 100 over 4 frames moves to 25, 50, 75 and 100. With the press and the release, the
        // command steps "frames" + 2 frames.
        float k = static_cast<float>(i) / static_cast<float>(frames);
        input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseMove, from + by * k));
        StepFrame();
    }
    input.Inject(PointerEvent::Mouse(PointerEvent::Kind::MouseUp, from + by));
    StepFrame();
    return Json::object();
}

Json AutomationDriver::Type(const Json& request) {
    GameObject& target = One(request);
    std::string text = RequireString(request, "text");
    auto* field = target.GetComponent<InputField>();
    if (!field) throw CommandError(DriverQuote(target.Path()) + " has no input field");
    if (!field->IsInteractable()) throw CommandError(DriverQuote(target.Path()) + " is not interactable");
    UISystem& ui = RequireUI();
    // The field must be selected and active before the text is injected, so that the frame stepped
    // below finds it ready to take the typing.
    ui.Events().SetSelectedGameObject(&target);
    field->ActivateInputField();
    ui.Input().Inject(PointerEvent::Typed(PointerEvent::Kind::Text, text));
    StepFrame();
    // Leaving the field ends the edit as a tap elsewhere would.
    ui.Events().SetSelectedGameObject(nullptr);
    field->DeactivateInputField();
    StepFrame();
    // Read back from the field after the edit, so the client sees what the field now holds, which
    // need not be the text it sent.
    return Json{{"text", field->GetText()}};
}

Json AutomationDriver::ReadText(const Json& request) {
    GameObject& target = One(request);
    // The object's own text comes first, then a label beneath it, so the path of a button is
    // enough to read its caption. An empty label answers with an empty string, not an error.
    if (auto text = VisibleTextOf(target)) return Json{{"text", *text}};
    if (auto* label = target.GetComponentInChildren<Text>(true)) return Json{{"text", label->VisibleText()}};
    throw CommandError(DriverQuote(target.Path()) + " has no text");
}

Json AutomationDriver::Wait(const Json& request) {
    std::string by = OneOf(request, "wait", {"path", "text", "toast", "scene"});
    double timeout = NumberIn(request, "timeout", 10, 0, kMaxCommandSeconds);
    // Each kind of wait supplies two functions: done tests the condition before every frame, and
    // seen describes the present state for the timeout message. Both look things up afresh on each
    // call, because the frames in between create and destroy objects.
    std::function<bool()> done;
    std::function<std::string()> seen;
    if (by == "path") {
        std::string path = RequireString(request, "path");
        done = [this, path] {
            // One active match is enough, even if other objects on the same path are inactive.
            for (GameObject* object : Resolve(path)) {
                if (object->ActiveInHierarchy()) return true;
            }
            return false;
        };
        seen = [this, path] {
            return Resolve(path).empty() ? "no object matches " + DriverQuote(path)
                                         : DriverQuote(path) + " exists but is inactive";
        };
    } else if (by == "text") {
        std::string wanted = RequireString(request, "text");
        auto texts = [this] {
            std::vector<std::string> shown;
            for (GameObject* root : Roots()) CollectTexts(*root, shown);
            return shown;
        };
        done = [texts, wanted] {
            auto shown = texts();
            // Compares whole texts; part of a label does not end the wait.
            return std::find(shown.begin(), shown.end(), wanted) != shown.end();
        };
        seen = [texts] {
            std::string list;
            auto shown = texts();
            // Lists at most 20 texts, so a full screen does not swamp the error message.
            for (size_t i = 0; i < shown.size() && i < 20; ++i) list += (i ? ", " : "") + DriverQuote(shown[i]);
            return "texts on screen: " + (list.empty() ? std::string("none") : list);
        };
    } else if (by == "toast") {
        std::string wanted = RequireString(request, "toast");
        done = [this, wanted] {
            auto* hooks = m_App.Services().Find<AutomationHooks>();
            if (!hooks) return false;
            // Searches every toast recorded so far, so one shown before the wait began ends it at
            // once.
            for (const auto& toast : hooks->Toasts()) {
                if (toast.text == wanted) return true;
            }
            return false;
        };
        seen = [this] {
            auto* hooks = m_App.Services().Find<AutomationHooks>();
            if (!hooks) return std::string("this run records no toasts");
            std::string list;
            const auto& toasts = hooks->Toasts();
            // Starts at the fifth from the end: with 8 toasts it lists those at 3 to 7, oldest
            // first.
            for (size_t i = toasts.size() > 5 ? toasts.size() - 5 : 0; i < toasts.size(); ++i) {
                list += (list.empty() ? "" : ", ") + DriverQuote(toasts[i].text);
            }
            return "last toasts: " + (list.empty() ? std::string("none") : list);
        };
    } else {
        std::string wanted = RequireString(request, "scene");
        done = [this, wanted] { return m_App.Scenes().ActiveScene().Name() == wanted; };
        seen = [this] { return "the active scene is " + DriverQuote(m_App.Scenes().ActiveScene().Name()); };
    }
    // Measured in unscaled time, so a game that is paused or slowed by its time scale still times
    // out.
    double start = m_App.Frame().unscaledTime;
    int frames = 0;
    // The condition is tested before the limits. A timeout of 0 thus asks about the present state
    // without stepping a frame, and a condition met by the very last frame still succeeds.
    while (!done()) {
        if (m_App.IsQuitRequested()) throw CommandError("the application quit while waiting");
        // The frame count bounds a wait whose clock does not move as frames pass.
        if (m_App.Frame().unscaledTime - start >= timeout || frames >= kMaxCommandFrames) {
            throw CommandError("timed out after " + Bound(timeout) + " s: " + seen());
        }
        StepFrame();
        ++frames;
    }
    return Json{{"frames", frames}};
}

Json AutomationDriver::Frames(const Json& request) {
    int n = static_cast<int>(WholeNumberIn(request, "n", 1, 0, kMaxCommandFrames));
    // Stops early once the application is asked to quit, so the frame count in the answer may be
    // lower than the client expects. With "n" at 0 the command just reports the current frame.
    for (int i = 0; i < n && !m_App.IsQuitRequested(); ++i) StepFrame();
    return Json{{"frame", m_App.Frame().frameCount}};
}

Json AutomationDriver::Advance(const Json& request) {
    // Checked apart from NumberIn, whose fallback of 0 would turn a forgotten member into a
    // command that does nothing and reports success.
    if (!request.contains("seconds")) throw CommandError("advance needs \"seconds\"");
    double seconds = NumberIn(request, "seconds", 0, 0, kMaxCommandSeconds);
    if (!m_App.ManualFrameClock()) throw CommandError("advance needs the manual clock (headless or offscreen runs)");
    // Frame by frame, so timers, waits and tweens see every step.
    int frames = FramesFor(seconds);
    // "seconds" has its own limit, but a short step can still turn an allowed time into too many
    // frames. Such a command is refused before the first frame instead of being cut short.
    if (frames > kMaxCommandFrames) {
        throw CommandError("advancing " + Bound(seconds) + " s takes " + std::to_string(frames) +
                           " frames, more than " + std::to_string(kMaxCommandFrames) + " a command may step");
    }
    for (int i = 0; i < frames && !m_App.IsQuitRequested(); ++i) StepFrame();
    return Json{{"frame", m_App.Frame().frameCount}};
}

Json AutomationDriver::Screenshot(const Json& request) {
    // A relative file is taken from the client's working folder, like any path given to a
    // program; the answer names the file written.
    std::string file = std::filesystem::absolute(RequireString(request, "file")).string();
    // The renderer is reached through the UI system, so a run without one answers with an error
    // and writes nothing.
    Renderer& renderer = RequireUI().GetRenderer();
    renderer.SaveScreenshot(file);
    return Json{{"file", file}, {"width", renderer.ScreenWidth()}, {"height", renderer.ScreenHeight()}};
}

Json AutomationDriver::Scenes(const Json&) {
    Json names = Json::array();
    // Names the loaded scenes as the manager lists them. The scene of kept objects is not added
    // here, though Roots does search it.
    for (Scene* scene : m_App.Scenes().LoadedScenes()) names.push_back(scene->Name());
    return Json{{"scenes", std::move(names)}, {"active", m_App.Scenes().ActiveScene().Name()}};
}

Json AutomationDriver::Toasts(const Json&) {
    auto* hooks = m_App.Services().Find<AutomationHooks>();
    // An error rather than an empty list, so the client can tell a run that records no toasts from
    // one that has shown none yet.
    if (!hooks) throw CommandError("this run records no toasts");
    Json list = Json::array();
    for (const auto& toast : hooks->Toasts()) {
        list.push_back(Json{{"text", toast.text}, {"frame", toast.frame}, {"time", toast.time}});
    }
    return Json{{"toasts", std::move(list)}};
}

Json AutomationDriver::Prefs(const Json&) {
    auto* settings = m_App.Services().Find<StoredSettings>();
    if (!settings) throw CommandError("this run has no stored settings");
    // Every value the store can hold is answered; what JSON cannot carry as it is (a float
    // that is not finite, text that is not UTF-8) is listed under "unshown" with the reason.
    Json prefs = Json::object();
    Json unshown = Json::object();
    for (const auto& entry : settings->Entries()) {
        std::string key = ValidUtf8(entry.key);
        // The repaired key is the name used in both objects, so a client can match a note in
        // "unshown" to its entry in "prefs".
        if (key != entry.key) unshown[key] = "the key is not UTF-8: shown with U+FFFD";
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, float>) {
                    if (std::isfinite(value)) {
                        prefs[key] = value;
                    } else {
                        // JSON has no NaN or infinity, so the entry stays in place as null and the
                        // reason beside it says which of the three it was.
                        prefs[key] = nullptr;
                        unshown[key] = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
                    }
                } else if constexpr (std::is_same_v<T, std::string>) {
                    prefs[key] = ValidUtf8(value);
                    if (!IsValidUtf8(value)) unshown[key] = "the text is not UTF-8: shown with U+FFFD";
                } else {
                    prefs[key] = value;
                }
            },
            entry.value);
    }
    Json answer = Json{{"prefs", std::move(prefs)}};
    // Left out when every value could be shown as it is, so its presence alone tells the client
    // that something was altered.
    if (!unshown.empty()) answer["unshown"] = std::move(unshown);
    return answer;
}

Json AutomationDriver::Opened(const Json&) {
    auto* shell = m_App.Services().Find<SystemShell>();
    // As with toasts, a missing service is an error, so that empty lists mean nothing was opened
    // or copied.
    if (!shell) throw CommandError("this run has no system shell");
    return Json{{"urls", shell->OpenedUrls()}, {"clipboard", shell->CopiedTexts()}};
}

Json AutomationDriver::Log(const Json& request) {
    std::string level = StringOr(request, "level", "Log");
    // The level is a minimum: "Warning" also returns errors. The numbers must agree with LevelOf,
    // and -1 marks a name that is not known.
    int minimum = level == "Log" ? 0 : level == "Warning" ? 1 : level == "Error" ? 2 : -1;
    if (minimum < 0) throw CommandError("\"level\" must be \"Log\", \"Warning\" or \"Error\"");
    auto count = static_cast<size_t>(WholeNumberIn(request, "count", 100, 0, static_cast<int64_t>(kLogLines)));
    std::vector<LogLine> picked;
    {
        // The lines are copied under the lock and made into JSON after it is released, so other
        // threads that log are held up as briefly as possible.
        std::lock_guard lock(*m_LogMutex);
        // Walks back from the newest line, so "count" keeps the latest ones that match. From Log,
        // Warning, Log, Error with a count of 2 and a minimum of "Warning", it picks Error and
        // then Warning.
        for (auto it = m_Log->rbegin(); it != m_Log->rend() && picked.size() < count; ++it) {
            if (it->level >= minimum) picked.push_back(*it);
        }
    }
    static constexpr const char* kNames[] = {"Log", "Warning", "Error"};
    Json lines = Json::array();
    // Turns the picked lines round again, so the client reads them oldest first.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
        lines.push_back(Json{{"level", kNames[it->level]}, {"text", it->text}, {"frame", it->frame}});
    }
    return Json{{"lines", std::move(lines)}};
}

}  // namespace engine
