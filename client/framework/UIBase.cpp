/*
 * Gives UI objects their closing and opening calls. Close only requests destruction; OnDestroy
 * later sets the flag and raises the event, while WaitForClose watches both signs. The open calls
 * forward to UIManager.
 */
#include "client/framework/UIBase.h"

#include "client/framework/UIManager.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"

engine::Task<> UIBase::WaitForClose() {
    // The shared reference keeps this object's memory valid while the coroutine is suspended and
    // its condition reads the members.
    auto self = SharedFromThis<UIBase>();
    // Destruction counts at once: OnDestroy only runs at the end of the frame.
    auto closed = engine::WaitUntil([self] { return self->m_IsClosed || self->IsDestroyed(); });
    co_await closed;
}

void UIBase::Close() {
    engine::Destroy(&GetGameObject());
}

void UIBase::OnDestroy() {
    // Set before the event, so listeners already see the object as closed.
    m_IsClosed = true;
    onDestroyEvent(this);
    onDestroyEvent.Clear();
}

engine::Task<std::shared_ptr<UIBasePage>> UIBase::OpenPageAsync(std::string key, UIArgs objects,
                                                                bool (*accepts)(const UIBasePage&)) {
    return UIManager::Require().OpenPageAsync(std::move(key), nullptr, std::move(objects), accepts);
}

engine::Task<> UIBase::OpenUIAsync(std::string key, UIArgs objects) {
    return UIManager::Require().OpenUIAsync(std::move(key), std::move(objects));
}

void UIBase::OpenUIAsyncForget(std::string key, UIArgs objects) {
    UIManager::Require().OpenUIAsyncForget(std::move(key), std::move(objects));
}
