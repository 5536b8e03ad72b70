/*
 * Drives the address form. Each time it is enabled, it clears the old error and asks the server
 * for the saved address, which fills the inputs when it arrives. Saving reads the inputs once, has
 * AddressCheck judge them, and sends the trimmed values only if no problem was found. The form
 * closes after a successful save and stays open with its contents after a failed one.
 */
#include "client/rewards/redeem/AddressWriteView.h"

#include <exception>

#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/AudioManager.h"
#include "client/rewards/redeem/AddressCheck.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

// An input the page lacks reads as empty, so the check then reports that field as not filled in.
std::string TextOf(const std::shared_ptr<engine::InputField>& input) {
    return input ? input->GetText() : std::string();
}

void Fill(const std::shared_ptr<engine::InputField>& input, const std::string& text) {
    if (input) input->SetTextWithoutNotify(text);
}

}  // namespace

void AddressWriteView::Awake() {
    std::weak_ptr<AddressWriteView> weak = SharedFromThis<AddressWriteView>();
    if (_saveBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_saveBtn,
            [weak] {
                if (auto self = weak.lock()) self->CallSaveBtn();
            },
            *this, 0.5f);
    }
    if (_closeBtn) {
        UIReactiveExtensions::AddButtonClickListenner(
            *_closeBtn,
            [weak] {
                if (auto self = weak.lock()) self->OnCloseBtnClick();
            },
            *this, 0.5f);
    }
}

void AddressWriteView::OnEnable() {
    // Removes a message left from the last time the form was shown, without waiting for the load.
    ShowProblem({});
    StartTask(&AddressWriteView::GetAddress).Forget();
}

engine::Task<> AddressWriteView::GetAddress() {
    std::optional<AdressInfo> address;
    try {
        address = co_await ServerManager::AddressInfoPost();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the saved address could not be loaded: ") + e.what());
    }
    // With no saved address, or a failed load, the inputs stay as they are and the player can type
    // one in. The last test keeps a form that ended during the wait from being filled.
    if (!address || address->IsEmpty() || IsLifeEnded()) co_return;
    Fill(_inputName, address->name);
    Fill(_inputPhone, address->phone);
    Fill(_inputProvince, address->province);
    Fill(_inputCity, address->city);
    Fill(_inputCounty, address->county);
    Fill(_inputDetail, address->detail_address);
}

AdressInfo AddressWriteView::Entered() const {
    return AdressInfo{TextOf(_inputName), TextOf(_inputPhone),  TextOf(_inputProvince),
                      TextOf(_inputCity), TextOf(_inputCounty), TextOf(_inputDetail)};
}

void AddressWriteView::CallSaveBtn() {
    // Played before any check, so a press also sounds when the input is wrong or a save is already
    // running.
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    StartTask(&AddressWriteView::OnSaveBtnClick).Forget();
}

engine::Task<> AddressWriteView::OnSaveBtnClick() {
    // One save at a time: a press during a pending save ends here, without checking or sending
    // anything.
    if (m_Saving) co_return;
    // Read once before the wait, so edits made while the request is pending do not change what is
    // sent.
    const AdressInfo entered = Entered();
    const std::string problem = AddressCheck::Problem(entered);
    // Called for an empty problem too, which hides the message of an earlier attempt.
    ShowProblem(problem);
    if (!problem.empty()) co_return;
    // Problem trims a copy of its own, so the same trimming is repeated here to send exactly the
    // values that were checked.
    const AdressInfo a = AddressCheck::Trimmed(entered);
    // Set only after the checks, so wrong input leaves the button usable for the next try. No
    // co_await lies between the test above and this line, so two presses cannot both get through.
    m_Saving = true;
    bool saved = false;
    try {
        saved =
            co_await ServerManager::AddressChangePost(a.name, a.phone, a.province, a.city, a.county, a.detail_address);
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the address could not be saved: ") + e.what());
    }
    m_Saving = false;
    UIToastPopup::Show(saved ? "保存成功" : "保存失败");
    // The close button works during a save, so the form may already be closed when the answer
    // comes.
    if (saved && !IsClosed()) Close();
}

void AddressWriteView::ShowProblem(const std::string& problem) {
    if (!_errorText) return;
    _errorText->SetText(problem);
    // The whole object is hidden when there is nothing to report, not just its text emptied.
    _errorText->GetGameObject().SetActive(!problem.empty());
}

void AddressWriteView::OnCloseBtnClick() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound("Game/Audios/sound_click.mp3");
    Close();
}

void AddressWriteView::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<AddressWriteView>("AddressWriteView")
        .Base<UIBasePage>()
        .Field("_closeBtn", &AddressWriteView::_closeBtn)
        .Field("_saveBtn", &AddressWriteView::_saveBtn)
        .Field("_inputName", &AddressWriteView::_inputName)
        .Field("_inputPhone", &AddressWriteView::_inputPhone)
        .Field("_inputProvince", &AddressWriteView::_inputProvince)
        .Field("_inputCity", &AddressWriteView::_inputCity)
        .Field("_inputCounty", &AddressWriteView::_inputCounty)
        .Field("_inputDetail", &AddressWriteView::_inputDetail)
        .Field("_errorText", &AddressWriteView::_errorText);
}
