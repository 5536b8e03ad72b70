/*
 * Lists the recruiting missions and lets the player claim their energy. Awake starts Load, which
 * fetches the missions and passes them to RefreshByData to build the rows. Each row's button
 * object is renamed to its mission id, and OnGetClicked reads the id back from that name to send
 * the claim. m_Claiming holds the ids whose answers are pending, and DoneMission passes a claim's
 * answer to the opener.
 */
#include "client/rewards/sharemoney/UIMission.h"

#include <charconv>

#include "client/rewards/sharemoney/PartnerTexts.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

// Accepts a name that is a whole int and nothing else: "12" gives 12, while "12a", "btn", an empty
// name or a number too large for int gives nullopt.
std::optional<int> IdOf(const engine::Button& btn) {
    const std::string& name = btn.GetGameObject().Name();
    int id = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return id;
}

}  // namespace

void UIMission::Awake() {
    ClosablePage::Awake();
    StartTask(&UIMission::Load).Forget();
}

engine::Task<> UIMission::Load() {
    std::optional<MissionInfo> info;
    try {
        info = co_await ServerManager::GetMisssionInfo();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("missions failed: ") + e.what());
    }
    // The page may have been closed during the request, in which case no rows are built.
    if (info && !IsClosed()) RefreshByData(*info);
}

// Adds rows to content without removing earlier ones, so a second call on the same page would list
// the missions twice.
void UIMission::RefreshByData(const MissionInfo& info) {
    if (count) count->SetText(std::to_string(info.level_1_count));
    if (!missonItem || !content) return;
    std::weak_ptr<UIMission> weak = SharedFromThis<UIMission>();
    for (const MissionItem& item : info.items) {
        auto row = SharePages::MakeRow(*missonItem, *content);
        SharePages::SetText(*row, "mum1", std::to_string(item.need_count));
        SharePages::SetText(*row, "mum2", std::to_string(item.reward_energy));
        engine::GameObject* at = row->Find("btn");
        auto* button = at != nullptr ? at->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) continue;
        // Drops listeners the copied row may bring along, so a press runs just the action chosen
        // below.
        button->onClick.Clear();
        const auto state = PartnerTexts::MissionButtonFor(item.status);
        SharePages::SetText(*at, "Text", state.caption);
        // An empty interactable leaves the button as the row template has it.
        if (state.interactable) button->SetInteractable(*state.interactable);
        // This name is what IdOf parses on a claim. It has to come after the lookup of "btn",
        // which no longer finds the object by that path once it is renamed.
        at->SetName(std::to_string(item.id));
        auto held = button->SharedFromThis<engine::Button>();
        if (state.press == PartnerTexts::MissionPress::Recruit) {
            SharePages::OnClick(held, *this, [] {
                SharePages::PlayClick();
                SharePages::SendInvitePicture();
            });
        } else if (state.press == PartnerTexts::MissionPress::Claim) {
            // The listener is kept for the button, so a strong handle in it would make the button
            // own itself and never be freed.
            std::weak_ptr<engine::Button> weakButton = held;
            SharePages::OnClick(held, *this, [weak, weakButton] {
                auto self = weak.lock();
                auto btn = weakButton.lock();
                if (self && btn) self->StartTask(&UIMission::OnGetClicked, btn).Forget();
            });
        }
    }
}

engine::Task<> UIMission::OnGetClicked(std::shared_ptr<engine::Button> btn) {
    SharePages::PlayClick();
    const auto id = IdOf(*btn);
    if (!id) {
        engine::Debug::LogWarning("mission button without an id: " + btn->GetGameObject().Name());
        co_return;
    }
    // insert reports false for an id already in the set, so a repeated press ends here; other
    // missions can still be claimed meanwhile.
    if (!m_Claiming.insert(*id).second) co_return;
    std::optional<MissionRespond> reply;
    try {
        reply = co_await ServerManager::DoneMisssion(*id);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("mission claim failed: ") + e.what());
    }
    // Reached after a failure as well, since the catch doesn't return; otherwise a failed mission
    // could not be claimed again while the page lives.
    m_Claiming.erase(*id);
    if (!reply) co_return;
    // The shared pointer keeps the button's memory, but its object may have been destroyed during
    // the wait. The opener is still told below, because the claim went through.
    if (!btn->IsDestroyed()) {
        btn->SetInteractable(false);
        SharePages::SetText(btn->GetGameObject(), "Text", "已达成");
    }
    // Called through a copy, so the callback may replace or clear DoneMission while it runs.
    auto done = DoneMission;
    if (done) done(*reply);
}

void UIMission::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIMission>("UIMission")
        .Base<ClosablePage>()
        .Field("missonItem", &UIMission::missonItem)
        .Field("content", &UIMission::content)
        .Field("count", &UIMission::count);
}
