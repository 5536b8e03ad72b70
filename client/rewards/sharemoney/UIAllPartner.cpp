/*
 * Fills one list view per partner level and switches between the views by tab. Tabs, views and the
 * lists given to Init are matched by index, and lastChoose holds the index of the view now
 * showing. Awake puts up the blocking overlay and listens to the tabs; Init takes the overlay
 * down, builds the rows and starts the task that loads the avatars one after another. Because the
 * rows are complete before the first avatar arrives, the text is readable while pictures are still
 * loading.
 */
#include "client/rewards/sharemoney/UIAllPartner.h"

#include "client/framework/BaseImage.h"
#include "client/rewards/GameUIUtils.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/render/RichText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

constexpr engine::Color kLabelOn{0.98f, 0.37f, 0.09f, 1};
constexpr engine::Color kLabelOff{0.19f, 0.19f, 0.19f, 1};

// BaseImage is asked first, so an object with both components gets its picture through SetSprite;
// with neither, nothing happens.
void SetPicture(engine::GameObject& at, const std::shared_ptr<engine::Sprite>& sprite) {
    if (auto* round = at.GetComponent<BaseImage>()) {
        round->SetSprite(sprite);
    } else if (auto* image = at.GetComponent<engine::Image>()) {
        image->sprite = sprite;
    }
}

}  // namespace

void UIAllPartner::Awake() {
    ClosablePage::Awake();
    m_Overlay = std::make_unique<BlockingOverlay>();
    std::weak_ptr<UIAllPartner> weak = SharedFromThis<UIAllPartner>();
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        if (!toggles[i]) continue;
        // The index is captured by value, so each listener keeps its own tab number; a null toggle
        // is skipped without shifting the numbers after it.
        toggles[i]->onValueChanged.Add([weak, i](bool isOn) {
            if (auto self = weak.lock()) self->OnValueChanged(static_cast<int>(i), isOn);
        });
    }
}

void UIAllPartner::Init(const std::vector<std::vector<Partner>>& lists) {
    // Taken down before the lists are looked at, so empty lists unblock the screen too.
    if (m_Overlay) m_Overlay.reset();
    std::vector<std::shared_ptr<engine::GameObject>> rows;
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < showView.size(); ++i) {
        if (!showView[i]) continue;
        engine::GameObject& view = *showView[i];
        // A view without a matching list counts as empty: with three views and two lists, view 2
        // shows "empty".
        const bool any = i < lists.size() && !lists[i].empty();
        if (auto* full = view.Find("notempty")) full->SetActive(any);
        if (auto* empty = view.Find("empty")) empty->SetActive(!any);
        engine::GameObject* content = view.Find("notempty/scrollView/Viewport/Content");
        if (!any || content == nullptr || !recordItem) continue;
        for (const Partner& partner : lists[i]) {
            auto row = SharePages::MakeRow(*recordItem, *content);
            // Nicknames are escaped so that markup characters in them show as text and don't
            // restyle the row.
            SharePages::SetText(*row, "name", engine::EscapeRichText(partner.nick_name));
            SharePages::SetText(*row, "num", std::to_string(partner.cooperation_energy));
            // rows and urls grow together, so the same index names a row and its avatar in
            // FillAvatars.
            rows.push_back(row);
            urls.push_back(partner.avatar);
        }
    }
    // Hides every view but the first, which matches lastChoose's default of 0; with another start
    // value the first tab change would hide the wrong view.
    for (std::size_t i = 1; i < showView.size(); ++i) {
        if (showView[i]) showView[i]->SetActive(false);
    }
    if (!rows.empty()) StartTask(&UIAllPartner::FillAvatars, std::move(rows), std::move(urls)).Forget();
}

// Takes both vectors by value, so the coroutine owns them through its waits, whatever becomes of
// Init's locals.
engine::Task<> UIAllPartner::FillAvatars(std::vector<std::shared_ptr<engine::GameObject>> rows,
                                         std::vector<std::string> urls) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto sprite = co_await GameUIUtils::GetAvatarSprite(urls[i]);
        // The shared pointer keeps the row's memory but not its place in the scene, so each row is
        // checked after its own wait.
        if (rows[i]->IsDestroyed()) continue;
        if (auto* head = rows[i]->Find("head")) SetPicture(*head, sprite);
    }
}

// Runs for tabs going on and going off. Views change on the "on" report alone, while label and
// underline follow both. With lastChoose 0, turning tab 1 on hides view 0, shows view 1 and stores
// 1; tab 0 going off just restyles tab 0.
void UIAllPartner::OnValueChanged(int index, bool isOn) {
    SharePages::PlayClick();
    if (isOn && index != lastChoose) {
        if (lastChoose >= 0 && static_cast<std::size_t>(lastChoose) < showView.size() && showView[lastChoose])
            showView[lastChoose]->SetActive(false);
        if (static_cast<std::size_t>(index) < showView.size() && showView[index]) showView[index]->SetActive(true);
        lastChoose = index;
    }
    // The cast turns a negative index into a huge one, so this one comparison rejects both ends of
    // the range.
    if (static_cast<std::size_t>(index) >= toggles.size() || !toggles[index]) return;
    engine::GameObject& tab = toggles[index]->GetGameObject();
    if (auto* label = tab.Find("Label")) {
        if (auto* text = label->GetComponent<engine::Text>()) text->color = isOn ? kLabelOn : kLabelOff;
    }
    if (auto* underline = tab.Find("Underline")) underline->SetActive(isOn);
}

void UIAllPartner::OnClose() {
    // A page closed before it got its lists must not leave the screen blocked.
    m_Overlay.reset();
}

void UIAllPartner::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIAllPartner>("UIAllPartner")
        .Base<ClosablePage>()
        .Field("toggles", &UIAllPartner::toggles)
        .Field("showView", &UIAllPartner::showView)
        .Field("recordItem", &UIAllPartner::recordItem)
        .Field("lastChoose", &UIAllPartner::lastChoose);
}
