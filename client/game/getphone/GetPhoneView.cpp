/*
 * Loads the collect-phone activity when the page opens and keeps the header's piece count current
 * while it is shown. OnCreate starts LoadInfo, which gives the header its count and the body the
 * whole answer. Later counts travel upwards: Awake hangs SignEnd and RewardEnd on the body, and
 * both write the new count to the header. OnCreate also changes the scaling of the parent canvas,
 * so OnClose has to run to set it back.
 */
#include "client/game/getphone/GetPhoneView.h"

#include "client/framework/UIBlock.h"
#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/game/AudioManager.h"
#include "client/game/getphone/PhoneContentUI.h"
#include "client/game/getphone/PhoneUpUI.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

void GetPhoneView::PlayClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
}

GetPhoneView* GetPhoneView::FindOpen() {
    UIManager* manager = UIManager::Instance();
    if (!manager) return nullptr;
    return dynamic_cast<GetPhoneView*>(manager->FindUI(UIManager::GetUIName(kPagePath)));
}

void GetPhoneView::Awake() {
    std::weak_ptr<GetPhoneView> weak = SharedFromThis<GetPhoneView>();
    if (contentUI) {
        // The page holds contentUI through a shared_ptr, so a strong capture here would close an
        // ownership cycle and keep both alive.
        contentUI->SignEnd = [weak](int pieces) {
            if (auto self = weak.lock()) self->SignEnd(pieces);
        };
        contentUI->RewardEnd = [weak](int pieces) {
            if (auto self = weak.lock()) self->RewardEnd(pieces);
        };
    }
    if (closeButton) {
        UIReactiveExtensions::AddButtonClickListenner(
            *closeButton,
            [weak] {
                if (auto self = weak.lock()) self->OnCloseClicked();
            },
            *this, kClickGuardSeconds);
    }
}

void GetPhoneView::MatchScreenHeight(bool byHeight) {
    // The search starts at the parent, so a scaler on the page's own object is not considered.
    auto* parent = GetGameObject().Parent();
    auto* scaler = parent ? parent->GetComponentInParent<engine::CanvasScaler>() : nullptr;
    if (!scaler) return;
    if (byHeight) {
        scaler->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
        scaler->matchWidthOrHeight = 1.0f;
    } else {
        // Closing writes Expand as a fixed value, not a remembered one, and matchWidthOrHeight
        // keeps the 1.0 from opening.
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    }
}

void GetPhoneView::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    m_Loaded = false;
    MatchScreenHeight(true);
    StartTask(&GetPhoneView::LoadInfo).Forget();
}

engine::Task<> GetPhoneView::LoadInfo() {
    UIBlock::OpenBlock();
    std::optional<PhoneInfoResponse> info;
    try {
        info = co_await ServerManager::GetCollectInfo();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the collect-phone activity could not be loaded: ") + e.what());
    }
    // Reached after an answer and after a caught exception alike. It stands before the early
    // return so that input is released even when the page was closed during the wait.
    UIBlock::CloseBlock();
    if (!info || IsDestroyed() || IsClosed()) co_return;  // the page keeps its template's look
    if (upUI) upUI->Init(info->phone_debris_count);
    if (contentUI) contentUI->Init(*info);
    m_Loaded = true;
}

void GetPhoneView::OnCloseClicked() {
    PlayClick();
    Close();
}

void GetPhoneView::OnClose() {
    MatchScreenHeight(false);
}

void GetPhoneView::SignEnd(int pieces) {
    if (upUI) upUI->Init(pieces);
}

void GetPhoneView::RewardEnd(int pieces) {
    if (upUI) upUI->Init(pieces);
}

void GetPhoneView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<GetPhoneView>("GetPhoneView")
        .Base<UIBasePage>()
        .Field("upUI", &GetPhoneView::upUI)
        .Field("contentUI", &GetPhoneView::contentUI)
        .Field("closeButton", &GetPhoneView::closeButton);
}
