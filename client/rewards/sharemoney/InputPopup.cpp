/*
 * Sends a typed invite code to the server and acts on the answer. The opener supplies
 * InviteAction, either through the open arguments read in OnCreate or by setting the member. A
 * press on confirm starts OnConfirmClicked, which posts the code, lets PartnerTexts turn the reply
 * code into a reaction and carries that out. Only an accepted code closes the page; after the
 * other answers it stays open for another try.
 */
#include "client/rewards/sharemoney/InputPopup.h"

#include <any>
#include <stdexcept>

#include "client/framework/UIToastPopup.h"
#include "client/game/LocalStorage.h"
#include "client/rewards/sharemoney/PartnerTexts.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

void InputPopup::Awake() {
    ClosablePage::Awake();
    std::weak_ptr<InputPopup> weak = SharedFromThis<InputPopup>();
    SharePages::OnClick(confirmButton, *this, [weak] {
        if (auto self = weak.lock()) self->StartTask(&InputPopup::OnConfirmClicked).Forget();
    });
}

void InputPopup::OnCreate(const UIArgs& objects) {
    ClosablePage::OnCreate(objects);
    // With no argument InviteAction is left as it is, for the opener to set on the page.
    if (objects.empty() || !objects[0].has_value()) return;
    // The pointer form of any_cast gives null on a wrong type, which allows the clearer error
    // below. The type must match exactly: a bare lambda has to be wrapped in std::function<void()>
    // first.
    const auto* action = std::any_cast<std::function<void()>>(&objects[0]);
    if (action == nullptr)
        throw std::invalid_argument(std::string(SharePages::kInputView) +
                                    ": open argument 1 must be the invite action");
    InviteAction = *action;
}

engine::Task<> InputPopup::OnConfirmClicked() {
    SharePages::PlayClick();
    const std::string code = input ? input->GetText() : std::string();
    if (code.empty()) {
        UIToastPopup::Show(kEmptyToast);
        co_return;
    }
    // One invitation in flight: a second press while it runs would only be refused.
    if (m_Sending) co_return;
    m_Sending = true;
    // Stays empty when the post throws, which is how the code after the catch tells a failed call
    // from a refusal by the server.
    std::optional<ServerResponse<InviteRespond>> reply;
    try {
        reply = co_await ServerManager::PostInviteCode(code);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("invitation failed: ") + e.what());
    }
    // Cleared before the reply is handled, after a failed call too, so that confirm works again.
    m_Sending = false;
    if (!reply) co_return;
    const auto reaction = PartnerTexts::InviteReaction(reply->code);
    using Kind = PartnerTexts::Reaction::Kind;
    switch (reaction.kind) {
        case Kind::Success: {
            UIToastPopup::Show(reaction.toast);
            // The invitation's water is in the balance the answer carries.
            if (reply->data) LocalStorage::ScbWaterCount().SetValue(reply->data->grass);
            auto action = InviteAction;  // a copy: the action may reopen this page
            if (action) action();
            // The action may already have closed this page, so it is not closed twice.
            if (!IsClosed()) Close();
            break;
        }
        case Kind::OpenBinding:
            SharePages::Open(SharePages::kWeChatBindingView);
            break;
        case Kind::Toast:
            UIToastPopup::Show(reaction.toast);
            break;
        case Kind::Nothing:
            // Codes without a reaction are logged and the player sees no message.
            engine::Debug::LogWarning("invitation refused with code " + std::to_string(reply->code));
            break;
    }
}

void InputPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<InputPopup>("InputPopup")
        .Base<ClosablePage>()
        .Field("input", &InputPopup::input)
        .Field("confirmButton", &InputPopup::confirmButton);
}
