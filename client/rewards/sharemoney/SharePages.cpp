/*
 * Holds the helpers the partner pages share for sounds, page opening, button wiring, list rows and
 * labels, and the guard that blocks input during a load. Sending the invite picture relies on the
 * file at ShareView::ManagePath, which the partner home creates and fills.
 */
#include "client/rewards/sharemoney/SharePages.h"

#include "client/framework/UIBlock.h"
#include "client/framework/UIManager.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/game/LocalStorage.h"
#include "client/native/channel/AuthController.h"
#include "client/rewards/sharemoney/ShareView.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Text.h"

void SharePages::PlayClick() {
    // Without an audio manager the click is silent and the handler goes on.
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
}

void SharePages::SendInvitePicture() {
    if (!LocalStorage::IsBindWX()) {
        Open(kWeChatBindingView);
        return;
    }
    AuthController auth;
    if (!auth.ShareImageToWxSession(ShareView::ManagePath())) UIToastPopup::Show(kShareUnavailable);
}

void SharePages::Open(const char* path) {
    UIManager::Require().OpenUIAsyncForget(path);
}

void SharePages::OnClick(const std::shared_ptr<engine::Button>& button, engine::Component& owner,
                         std::function<void()> onClick) {
    // A page without this button is accepted; nothing is wired then.
    if (button) UIReactiveExtensions::AddButtonClickListenner(*button, std::move(onClick), owner, 0.5f);
}

std::shared_ptr<engine::GameObject> SharePages::MakeRow(engine::GameObject& rowTemplate, engine::GameObject& parent) {
    auto row = engine::Instantiate(rowTemplate, &parent);
    // The template is hidden, so its copy has to be switched on.
    row->SetActive(true);
    return row;
}

// A missing object and an object without a Text end the same way, in a warning that names the root
// and the path.
bool SharePages::SetText(engine::GameObject& root, const char* path, const std::string& text) {
    engine::GameObject* at = root.Find(path);
    auto* label = at != nullptr ? at->GetComponent<engine::Text>() : nullptr;
    if (label == nullptr) {
        engine::Debug::LogWarning(root.Path() + ": no label at " + path);
        return false;
    }
    label->SetText(text);
    return true;
}

BlockingOverlay::BlockingOverlay() {
    UIBlock::OpenBlock();
}

BlockingOverlay::~BlockingOverlay() {
    Release();
}

void BlockingOverlay::Release() {
    // Each opening must be closed exactly once: the destructor also runs after an early Release,
    // and a second CloseBlock could end a block that another holder still needs.
    if (!m_Held) return;
    m_Held = false;
    UIBlock::CloseBlock();
}
