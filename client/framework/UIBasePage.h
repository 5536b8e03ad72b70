// A page that the UIManager places on a layer, stacks as a popup, caches and animates: the
// hooks OnCreate (every open, from a template or from the cache), OnPause and OnResume (as
// stack popups above it open and close) and OnClose, and the page clips played on create,
// resume and close. Main thread only. A page's coroutines hold the page; Delay() ends with
// PageClosedError when the page closes first, so that a sequence cannot outlive its page.
#pragma once

#include <memory>
#include <string>

#include "client/framework/E_UILayer.h"
#include "client/framework/UIBase.h"
#include "engine/async/Cancellation.h"

namespace engine {
class Animation;
class AnimationClip;
class ComponentRegistry;
}  // namespace engine

// What Delay() fails with when the page closes during the wait. It is a cancellation, so a
// forgotten sequence that ends this way is not reported as a failure.
class PageClosedError : public engine::OperationCanceledError {
public:
    PageClosedError() : engine::OperationCanceledError("Page Close Exception") {}
};

class UIBasePage : public UIBase {
public:
    bool isPopup() const { return m_IsPopup; }
    bool isStackPopup() const { return m_IsStackPopup; }
    bool singleton() const { return m_Singleton; }
    bool cached() const { return m_Cached; }
    // Popup for every popup, whatever m_UILayer says.
    virtual E_UILayer UILayer() const { return m_IsPopup ? E_UILayer::Popup : m_UILayer; }
    // Both flags: the page takes part in the popup stack.
    bool IsStackPopup() const { return m_IsPopup && m_IsStackPopup; }

    // How many times the page has been opened; a cached page opened again counts anew, so a
    // sequence that began with one opening can tell that it no longer owns the page.
    int OpenCount() const { return m_OpenCount; }

    // The page's clip player: null unless m_UseAnimation is set; added on first use.
    engine::Animation* PageAnimation();

    virtual void OnCreate(const UIArgs& objects);
    virtual void OnClose() {}
    virtual void OnResume();
    virtual void OnPause() {}

    // Marks the page closed and hands it to the UIManager; a second call only logs.
    void Close() override;
    // Plays the close clip to its end (or until the page is closed otherwise), then closes.
    virtual engine::Task<> CloseAsync();
    void CloseAsyncForget();

    // Plays a clip on PageAnimation() until it stops or the page closes; finishes at once
    // without a player or clip. Failures are logged as warnings, never thrown.
    engine::Task<> PlayPageAnimationClip(std::shared_ptr<const engine::AnimationClip> clip);

    // Waits `seconds` of scaled time; fails with PageClosedError if the page closes first.
    engine::Task<> Delay(float seconds);

    // Authored values; templates set them through the registered fields.
    bool m_IsPopup = false;
    bool m_IsStackPopup = true;
    bool m_Singleton = true;
    bool m_Cached = false;
    E_UILayer m_UILayer = E_UILayer::Default;
    std::shared_ptr<engine::Animation> m_PageAnimation;
    bool m_UseAnimation = false;
    std::shared_ptr<const engine::AnimationClip> m_CreateAni;
    std::shared_ptr<const engine::AnimationClip> m_ResumeAni;
    std::shared_ptr<const engine::AnimationClip> m_CloseAni;

    // Registers UIBase and UIBasePage (abstract: every page is a subclass) and E_UILayer.
    static void RegisterType(engine::ComponentRegistry& registry);

private:
    int m_OpenCount = 0;
    engine::Task<> WaitForCloseOrCancel(engine::CancellationToken token);
};
