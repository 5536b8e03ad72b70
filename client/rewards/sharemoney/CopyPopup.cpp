/*
 * Shows an invite code with its QR picture and copies the code on a press. Awake wires the button,
 * the opener fills the page through Init, and OnCopyClicked reads the code back from the label, so
 * the page keeps no second copy of it.
 */
#include "client/rewards/sharemoney/CopyPopup.h"

#include <fstream>
#include <sstream>

#include "client/framework/UIToastPopup.h"
#include "client/rewards/GameUIUtils.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/rewards/sharemoney/ShareView.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/Application.h"
#include "engine/log/Debug.h"
#include "engine/net/Picture.h"
#include "engine/platform/SystemShell.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void CopyPopup::Awake() {
    ClosablePage::Awake();
    // The handler holds the page weakly, so the button's listener does not keep the page alive.
    std::weak_ptr<CopyPopup> weak = SharedFromThis<CopyPopup>();
    SharePages::OnClick(copyButton, *this, [weak] {
        if (auto self = weak.lock()) self->OnCopyClicked();
    });
}

// Sets the code before looking at the picture, so a missing, empty or undecodable file costs only
// the picture.
void CopyPopup::Init(const std::string& inviteCode) {
    if (code) code->SetText(inviteCode);
    if (!qrImage) return;
    std::ifstream file(ShareView::ManagePath(), std::ios::binary);
    std::stringstream bytes;
    // A missing or empty file inserts no characters, which leaves the string empty for the check
    // below.
    bytes << file.rdbuf();
    // Before the partner home has loaded its info the file is empty: no picture then.
    if (bytes.str().empty()) return;
    try {
        qrImage->sprite = GameUIUtils::SpriteFromPicture(engine::DecodePicture(bytes.str()), "invite_qr");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("invite QR picture not shown: ") + e.what());
    }
}

void CopyPopup::OnCopyClicked() {
    SharePages::PlayClick();
    UIToastPopup::Show(kCopiedToast);
    if (!code) return;
    if (auto* shell = engine::Application::Require("the clipboard").Services().Find<engine::SystemShell>())
        shell->SetClipboardText(code->GetText());
}

void CopyPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<CopyPopup>("CopyPopup")
        .Base<ClosablePage>()
        .Field("code", &CopyPopup::code)
        .Field("qrImage", &CopyPopup::qrImage)
        .Field("copyButton", &CopyPopup::copyButton);
}
