/*
 * Keeps one input blocker page open while blocking requests are counted. OpenBlock() opens it
 * through the UIManager, whose open calls OnCreate(); that stores the page in the application's
 * state, where Instance() finds it for later calls. The count lives on the page itself and starts
 * anew with each opening.
 */
#include "client/framework/UIBlock.h"

#include <memory>

#include "client/framework/ApplicationState.h"
#include "client/framework/UIManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/log/Debug.h"

namespace {

struct UIBlockState {
    // Weak, so that this entry does not keep a destroyed page alive.
    std::weak_ptr<UIBlock> instance;
};

}  // namespace

UIBlock* UIBlock::Instance() {
    auto* app = engine::Application::Current();
    if (!app) return nullptr;
    auto page = ApplicationState<UIBlockState>().instance.lock();
    if (!page || page->IsDestroyed() || page->IsClosed()) return nullptr;
    return page.get();
}

bool UIBlock::IsShowing() {
    return Instance() != nullptr;
}

void UIBlock::OnRequest(bool withBlock) {
    if (withBlock) OpenBlock();
}

void UIBlock::OnResponse(bool withBlock) {
    if (withBlock) CloseBlock();
}

void UIBlock::OpenBlock() {
    if (!Instance()) {
        UIManager* manager = UIManager::Instance();
        if (!manager) return;  // the application is ending: nothing left to block
        if (!manager->OpenResourcesUI<UIBlock>(kResourcePath)) {
            engine::Debug::LogError(std::string("the input blocker page ") + kResourcePath + " could not be opened");
            return;
        }
    }
    // OnCreate() has just set a new page's count to 0, so the first request makes it 1. Two
    // overlapping requests count 1, 2 and their replies 1, 0, which closes the page.
    if (UIBlock* block = Instance()) ++block->m_showCount;
}

void UIBlock::CloseBlock() {
    UIBlock* block = Instance();
    if (!block) return;
    if (--block->m_showCount <= 0) block->Close();
}

void UIBlock::ForceClose() {
    if (UIBlock* block = Instance()) block->Close();
}

void UIBlock::OnCreate(const UIArgs& objects) {
    // The base call clears m_IsClosed, without which Instance() would refuse a page that had been
    // closed before.
    UIBasePage::OnCreate(objects);
    ApplicationState<UIBlockState>().instance = SharedFromThis<UIBlock>();
    m_showCount = 0;
}

void UIBlock::OnClose() {
    UIBasePage::OnClose();
    auto& state = ApplicationState<UIBlockState>();
    if (state.instance.lock().get() == this) state.instance.reset();
}

void UIBlock::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIBlock>("UIBlock").Base<UIBasePage>();
}
