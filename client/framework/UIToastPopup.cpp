#include "client/framework/UIToastPopup.h"

#include "client/framework/PopupMessage.h"
#include "client/framework/ToastHistory.h"
#include "client/framework/UIManager.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"
#include "engine/ui/Text.h"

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
    // Built before the await: GCC 12 mishandles a braced list inside a co_await expression.
    UIArgs args;
    args.emplace_back(std::move(message));
    try {
        page = co_await UIManager::Require().OpenUIAsync<UIToastPopup>(kPagePath, nullptr, std::move(args));
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("the toast page could not be opened: ") + e.what());
    }
    if (!page) co_return;
    const int opening = page->OpenCount();
    co_await engine::Delay(kShowSeconds);
    // A cached toast may have been closed and opened again for a later message meanwhile;
    // that opening closes itself.
    if (!page->IsDestroyed() && page->OpenCount() == opening) page->Close();
}

void UIToastPopup::OnCreate(const UIArgs& objects) {
    UIBasePage::OnCreate(objects);
    if (!objects.empty() && MessageLbl) MessageLbl->SetText(PopupMessage::FirstText(objects));
}

void UIToastPopup::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIToastPopup>("UIToastPopup").Base<UIBasePage>().Field("MessageLbl", &UIToastPopup::MessageLbl);
}
