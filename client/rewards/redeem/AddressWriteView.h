// The delivery-address form, "Redeem/AddressWriteView": shows the saved address each time it
// opens, checks the six fields before saving and says in _errorText what must be put right,
// then saves them on the server and closes. Main thread only.
#pragma once

#include <memory>

#include "client/framework/UIBasePage.h"
#include "client/server/records.h"

namespace engine {
class Button;
class ComponentRegistry;
class InputField;
class Text;
}  // namespace engine

class AddressWriteView : public UIBasePage {
public:
    static constexpr const char* kPagePath = "Redeem/AddressWriteView";

    std::shared_ptr<engine::Button> _closeBtn;
    std::shared_ptr<engine::Button> _saveBtn;
    std::shared_ptr<engine::InputField> _inputName;
    std::shared_ptr<engine::InputField> _inputPhone;
    std::shared_ptr<engine::InputField> _inputProvince;
    std::shared_ptr<engine::InputField> _inputCity;
    std::shared_ptr<engine::InputField> _inputCounty;
    std::shared_ptr<engine::InputField> _inputDetail;
    std::shared_ptr<engine::Text> _errorText;

    engine::Task<> GetAddress();
    void CallSaveBtn();
    engine::Task<> OnSaveBtnClick();
    void OnCloseBtnClick();

    // The six inputs as an address.
    AdressInfo Entered() const;
    bool Saving() const { return m_Saving; }

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ShowProblem(const std::string& problem);

    bool m_Saving = false;
};
