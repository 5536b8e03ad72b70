#include "client/framework/UIToastPopup.h"

#include "client/framework/PopupMessage.h"
#include "client/framework/ToastHistory.h"
#include "client/framework/ToastStack.h"
#include "client/framework/UIManager.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

void UIToastPopup::Show(std::string message) {
    auto& app = engine::Application::Require("UIToastPopup::Show");
    engine::Debug::Log("toast: " + message);
    ToastHistory::Current().Add({message, app.Frame().frameCount, app.RealtimeSinceStartup()});
    // An application without content (a bare test of a lower layer) has no page to show.
    if (!app.Services().Find<engine::AssetLoader>() || !app.Services().Find<engine::ComponentRegistry>()) {
        engine::Debug::LogWarning("toast not shown, the application loads no pages: " + message);
        return;
    }
    ShowAsync(std::move(message)).Forget();
}

engine::Task<> UIToastPopup::ShowAsync(std::string message) {
    std::shared_ptr<UIToastPopup> page;
    UIArgs args;
    args.emplace_back(std::move(message));
    try {
        page = co_await UIManager::Require().OpenUIAsync<UIToastPopup>(kPagePath, nullptr, std::move(args));
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the toast page could not be opened: ") + e.what());
    }
    if (!page) co_return;
    ToastStack::Current().Push(page);
    const int opening = page->OpenCount();
    co_await engine::Delay(kShowSeconds);
    // A cached toast may have been closed and opened again for a later message meanwhile;
    // that opening closes itself.
    if (!page->IsDestroyed() && page->OpenCount() == opening) page->Close();
}

void UIToastPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    if (!objects.empty() && MessageLbl) MessageLbl->SetText(PopupMessage::FirstText(objects));
    FitPillToMessage();
}

engine::RectTransform* UIToastPopup::Pill() {
    if (!MessageLbl) return nullptr;
    engine::Transform* parent = MessageLbl->GetGameObject().GetTransform().Parent();
    return dynamic_cast<engine::RectTransform*>(parent);
}

void UIToastPopup::FitPillToMessage() {
    engine::RectTransform* pill = Pill();
    if (!pill) return;
    if (!m_HasPillLayout) {
        m_HasPillLayout = true;
        m_PillPosition = pill->AnchoredPosition();
        m_PillMinHeight = pill->SizeDelta().y;
    }
    // The label fills the pill's height, so the pill is sized to the label's wrapped lines.
    float lines = MessageLbl->GetText().empty() ? 0 : MessageLbl->PreferredHeight();
    float height = std::max(m_PillMinHeight, lines + 2 * kPillPadding);
    pill->SetSizeDelta(engine::Vec2{pill->SizeDelta().x, std::ceil(height)});
    StackAbove(0);
}

float UIToastPopup::PillHeight() {
    engine::RectTransform* pill = Pill();
    return pill ? pill->SizeDelta().y : 0;
}

void UIToastPopup::StackAbove(float offset) {
    engine::RectTransform* pill = Pill();
    if (!pill || !m_HasPillLayout) return;
    // Stacked pills keep their bottoms apart: a taller pill below pushes by its full height.
    float grown = (pill->SizeDelta().y - m_PillMinHeight) / 2;
    pill->SetAnchoredPosition(engine::Vec2{m_PillPosition.x, m_PillPosition.y + offset + grown});
}

void UIToastPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIToastPopup>("UIToastPopup").Base<UIBasePage>().Field("MessageLbl", &UIToastPopup::MessageLbl);
}
