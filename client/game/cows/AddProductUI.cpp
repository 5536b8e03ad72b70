/*
 * Runs the cow adoption page as a loop of request, answer and redraw. OnCreate starts LoadTasks,
 * whose answer goes to RefreshByData, and that rebuilds the list through BuildRow. A tap on a
 * finished task's button runs OnDoneClicked, which asks the server to collect and feeds the fresh
 * list back into RefreshByData. Adopting instead replaces the shared cow list in LocalStorage,
 * tells the opener and closes the page. Each button is renamed to its task id, and OnDoneClicked
 * reads the id back from that name.
 */
#include "client/game/cows/AddProductUI.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/LocalStorage.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kClickSound = "Game/Audios/sound_click.mp3";
constexpr const char* kNetworkToast = "网络错误，请稍后重试";
constexpr float kPageButtonGuardSeconds = 0.5f;
constexpr float kFingerBob = 18.0f;  // canvas units the finger moves up and back

void PlayClickWithoutWaiting() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySoundAsync(kClickSound).Forget();
}

// Null when the path leads nowhere or the object there has no Text, so callers test the result and
// leave out that label.
engine::Text* TextAt(engine::GameObject& row, std::string_view path) {
    auto* child = row.Find(path);
    return child ? child->GetComponent<engine::Text>() : nullptr;
}

// The task id a collect button is named after; nothing for any other name.
std::optional<int> TaskIdOf(const std::string& name) {
    int id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    // The whole name must be the number: "12" gives 12, while "12a", an empty name or a value too
    // large for int gives nothing.
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return id;
}

}  // namespace

void AddProductUI::Awake() {
    UIBasePage::Awake();
    if (missonItem) missonItem->SetActive(false);
    // The click listeners hold only a weak reference, so a button does not keep the page alive and
    // a click after the page is gone does nothing.
    std::weak_ptr<AddProductUI> weak = SharedFromThis<AddProductUI>();
    if (get) {
        UIReactiveExtensions::AddButtonClickListenner(
            *get,
            [weak] {
                if (auto self = weak.lock()) self->StartTask(&AddProductUI::OnFeedClicked).Forget();
            },
            *this, kPageButtonGuardSeconds);
    }
    if (closeButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *closeButton,
            [weak] {
                if (auto self = weak.lock()) self->OnCloseClicked();
            },
            *this, kPageButtonGuardSeconds);
    }
}

void AddProductUI::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    // With no argument, or one without a value, the finger stays as the template set it.
    if (!objects.empty() && objects[0].has_value()) {
        // The pointer form of any_cast gives null on a wrong type instead of throwing, which lets
        // the error below name the page. After that throw the tasks are not requested.
        if (const auto* shown = std::any_cast<bool>(&objects[0]))
            ShowFinger(*shown);
        else
            throw std::invalid_argument(std::string(kPagePath) + ": open argument 1 must be whether the finger shows");
    }
    StartTask(&AddProductUI::LoadTasks).Forget();
}

void AddProductUI::ShowFinger(bool shown) {
    if (!guideFinger) return;
    guideFinger->SetActive(shown);
    // The bob repeats without end, so the old tween is ended here both when hiding the finger and
    // before starting another one on the same axis.
    engine::KillTweens(*guideFinger);
    if (!shown) return;
    auto& transform = guideFinger->GetTransform();
    const float rest = transform.LocalPosition().y;
    // The target is a local position, not an offset: from a rest of 100 the finger moves to 118 in
    // 0.6 s, then back in the same time.
    engine::DoLocalMoveAxis(transform, engine::Axis::Y, rest + kFingerBob, kFingerBobSeconds)
        ->SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A refusal and a failed request are only logged; the page stays open with the count and rows it
// had.
engine::Task<> AddProductUI::LoadTasks() {
    try {
        auto info = co_await ServerManager::GetDrawRewardInfo();
        if (!info) {
            engine::Debug::LogWarning("cows: the production tasks were refused");
            co_return;
        }
        // The page may have been destroyed during the wait, so this is asked after the co_await
        // and before any widget is touched.
        if (!IsDestroyed()) RefreshByData(info->cow_count, info->task_list);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("cows: the production tasks did not arrive: ") + error.what());
    }
}

// Replaces the whole list rather than merging into it. The count and the adopt button are updated
// first, so they are right even when the row template or the list is missing.
void AddProductUI::RefreshByData(int cowCount, const std::vector<DrawRewardItem>& tasks) {
    if (num) num->SetText(fmt::format("可领:{}", cowCount));
    bool freeLand = false;
    // One land with has_cow at 0 is enough. The lands come from LocalStorage, not from the task
    // answer.
    for (const auto& land : LocalStorage::cow_list()) freeLand = freeLand || land.has_cow == 0;
    // Only ever made interactable here; the template decides how it starts.
    if (freeLand && cowCount > 0 && get) get->SetInteractable(true);
    for (auto& row : _items) engine::Destroy(row.get());
    _items.clear();
    if (!missonItem || !content) {
        engine::Debug::LogError("cows: the page has no task row template or list");
        return;
    }
    for (const auto& task : tasks) BuildRow(task);
}

// Clones the hidden template under the list. Missing labels are skipped, but without a "btn" child
// that has a Button the row stays as plain text.
void AddProductUI::BuildRow(const DrawRewardItem& task) {
    auto row = engine::Instantiate(*missonItem, &content->GetGameObject());
    row->SetName("task" + std::to_string(task.id));
    row->SetActive(true);
    // Kept so that the next RefreshByData can destroy the row.
    _items.push_back(row);
    if (auto* title = TextAt(*row, "title1")) {
        title->SetText(fmt::format("{} {}/{}", task.title, task.current_count, task.need_count));
    }
    if (auto* reward = TextAt(*row, "title2/num")) reward->SetText(std::to_string(task.reward_cow_count));
    auto* btnObject = row->Find("btn");
    auto* btn = btnObject ? btnObject->GetComponent<engine::Button>() : nullptr;
    if (!btn) return;
    // Drops any listeners the clone brought along, so that a click runs only the one added below.
    btn->onClick.Clear();
    // OnDoneClicked parses this name, so it must be the bare id: task 7 has the row "task7" and
    // the button "7". The rename comes after the lookup of "btn", which would no longer find it.
    btnObject->SetName(std::to_string(task.id));
    auto* label = TextAt(*btnObject, "Text");
    auto* got = row->Find("got");
    if (got) got->SetActive(false);
    switch (task.status) {
        case 0:
            if (label) label->SetText("未完成");
            btn->SetInteractable(false);
            break;
        case 1: {
            if (label) label->SetText("领取");
            btn->SetInteractable(true);
            std::weak_ptr<AddProductUI> weak = SharedFromThis<AddProductUI>();
            // The button is held weakly as well, since its own listener would otherwise own it. On
            // a click the locked pointer goes into OnDoneClicked and keeps the button alive
            // through the request, even if the rows are rebuilt meanwhile.
            std::weak_ptr<engine::Button> weakButton = btn->SharedFromThis<engine::Button>();
            UIReactiveExtensions::AddButtonClickListenner(
                *btn,
                [weak, weakButton] {
                    auto self = weak.lock();
                    auto button = weakButton.lock();
                    if (self && button) self->StartTask(&AddProductUI::OnDoneClicked, button).Forget();
                },
                *btn, kPageButtonGuardSeconds);
            break;
        }
        default:
            // Collected: an empty button that does nothing would look broken, so the row shows
            // its collected badge in the button's place.
            if (label) label->SetText("");
            btn->SetInteractable(false);
            if (got) {
                btnObject->SetActive(false);
                got->SetActive(true);
            }
            break;
    }
}

engine::Task<> AddProductUI::OnDoneClicked(std::shared_ptr<engine::Button> btn) {
    PlayClickWithoutWaiting();
    const auto taskId = TaskIdOf(btn->GetGameObject().Name());
    if (!taskId) {
        engine::Debug::LogError("cows: a collect button is not named after its task: " + btn->GetGameObject().Name());
        co_return;
    }
    // Declared outside the try block, because the answer is used after it.
    std::optional<DrawRewardResponse> reply;
    try {
        reply = co_await ServerManager::DoneReward(*taskId);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("cows: task ") + std::to_string(*taskId) +
                                  " was not collected: " + error.what());
        UIToastPopup::Show(kNetworkToast);
        co_return;
    }
    // An empty reply ends quietly, with no toast, and the rows stay as they are.
    if (!reply || IsDestroyed()) co_return;
    UIToastPopup::Show(fmt::format("领取{}头牛", reply->reward_cow_count));
    if (auto* row = btn->GetGameObject().Parent()) row->SetActive(false);
    RefreshByData(reply->cow_count, reply->task_list);
}

engine::Task<> AddProductUI::OnFeedClicked() {
    PlayClickWithoutWaiting();
    std::optional<CowInfoResponse> pasture;
    try {
        pasture = co_await ServerManager::AdoptCow();
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("cows: the adoption failed: ") + error.what());
        co_return;
    }
    if (!pasture) {
        engine::Debug::LogWarning("cows: the server refused the adoption");
        co_return;
    }
    // Stored before GetACow runs, so that the opener already finds the new cow in the list.
    LocalStorage::cow_list() = pasture->cow_list;
    if (GetACow) GetACow();
    // Only closing depends on the page still being there; the stored list and the callback take
    // effect even if it was destroyed while the request ran.
    if (!IsDestroyed()) Close();
}

void AddProductUI::OnCloseClicked() {
    PlayClickWithoutWaiting();
    Close();
}

void AddProductUI::RegisterType(engine::ComponentRegistry& registry) {
    // The strings are the names the registry knows the fields by, odd spelling included, so a
    // template that sets a field has to use the same one.
    registry.Register<AddProductUI>("AddProductUI")
        .Base<UIBasePage>()
        .Field("missonItem", &AddProductUI::missonItem)
        .Field("content", &AddProductUI::content)
        .Field("num", &AddProductUI::num)
        .Field("get", &AddProductUI::get)
        .Field("closeButton", &AddProductUI::closeButton)
        .Field("guideFinger", &AddProductUI::guideFinger);
}
