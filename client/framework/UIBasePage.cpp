/*
 * Carries a page through its life: opening resets its state and starts the create clip, and
 * Close() marks it closed and passes it to the UIManager, which calls OnClose() and then destroys
 * or caches it. CloseAsync() plays the close clip first and then goes the same way. The waits for
 * clips and delays watch m_IsClosed, so setting that flag is what ends them early. Their
 * coroutines keep a shared pointer to the page, since it may be closed while they are suspended.
 */
#include "client/framework/UIBasePage.h"

#include <fmt/format.h>

#include "client/framework/UIManager.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/JsonAsset.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/log/Debug.h"

// An assigned m_PageAnimation is returned as it is, even with m_UseAnimation off. With the flag on
// and none assigned, a player already on the object is preferred to adding a second one, and the
// result is kept for later calls.
engine::Animation* UIBasePage::PageAnimation() {
    if (!m_UseAnimation || m_PageAnimation) return m_PageAnimation.get();
    auto& object = GetGameObject();
    if (auto* found = object.GetComponent<engine::Animation>()) {
        m_PageAnimation = found->SharedFromThis<engine::Animation>();
    } else {
        m_PageAnimation = object.AddComponent<engine::Animation>();
    }
    return m_PageAnimation.get();
}

void UIBasePage::OnCreate(const UIArgs&) {
    // A page from the cache still carries the true that Close() left here; without the reset its
    // next Close() would return at once.
    m_IsClosed = false;
    ++m_OpenCount;
    StartTask(&UIBasePage::PlayPageAnimationClip, m_CreateAni).Forget();
}

void UIBasePage::OnResume() {
    StartTask(&UIBasePage::PlayPageAnimationClip, m_ResumeAni).Forget();
}

void UIBasePage::Close() {
    engine::Debug::Log(fmt::format("{0},{1}", GetGameObject().Name(), m_IsClosed));
    if (m_IsClosed) return;
    // Set before the hand-over, so that an OnClose() that calls Close() again returns above
    // instead of closing twice.
    m_IsClosed = true;
    if (auto* manager = UIManager::Instance()) {
        manager->CloseUI(*this);
    } else {
        // The manager is gone only while the application shuts down; nothing can cache the
        // page any more.
        OnClose();
        engine::Destroy(&GetGameObject());
    }
}

engine::Task<> UIBasePage::CloseAsync() {
    auto self = SharedFromThis<UIBasePage>();
    co_await PlayPageAnimationClip(m_CloseAni);
    Close();
}

void UIBasePage::CloseAsyncForget() {
    StartTask(&UIBasePage::CloseAsync).Forget();
}

engine::Task<> UIBasePage::PlayPageAnimationClip(std::shared_ptr<const engine::AnimationClip> clip) {
    auto self = SharedFromThis<UIBasePage>();
    if (!clip || IsDestroyed()) co_return;
    engine::Animation* raw = PageAnimation();
    if (!raw) co_return;
    auto player = raw->SharedFromThis<engine::Animation>();
    const std::string name = clip->Name();
    std::string failure;
    try {
        player->AddClip(clip, name);
        if (!player->Play(name)) failure = "the clip " + name + " could not be played";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        engine::Debug::LogWarning(fmt::format("Page {0} Create Animation Play Failed, Exception = {1}",
                                              engine::TypeName(typeid(*this)), failure));
        co_return;
    }
    // Closing the page or destroying the player ends the wait too, so a clip cut short does not
    // keep this coroutine, and the page it holds, alive.
    std::function<bool()> finished = [self, player, name] {
        return self->m_IsClosed || player->IsDestroyed() || !player->IsPlaying(name);
    };
    co_await engine::WaitUntil(std::move(finished));
}

engine::Task<> UIBasePage::WaitForCloseOrCancel(engine::CancellationToken token) {
    auto self = SharedFromThis<UIBasePage>();
    auto closed = engine::WaitUntil([self] { return self->m_IsClosed; }, std::move(token));
    co_await closed;
}

engine::Task<> UIBasePage::Delay(float seconds) {
    auto self = SharedFromThis<UIBasePage>();
    engine::CancellationTokenSource source;
    auto token = source.Token();
    // The wait and the token go in as parameters, which a coroutine copies into its own frame.
    // Captures would live in this temporary lambda, which is gone after the statement while the
    // task may still be suspended.
    auto delay = [](double wait, engine::CancellationToken cancel) -> engine::Task<> {
        co_await engine::Delay(wait, engine::TimeKind::Scaled, std::move(cancel));
    }(seconds, token);
    auto closed = WaitForCloseOrCancel(token);
    co_await engine::WhenAny(delay, closed);
    // Either way the other wait is ended, so nothing is left pending for a page that is gone.
    source.Cancel();
    // The flag decides, not which task finished: with Delay(2), a page closed after 0.5 seconds
    // throws then, and one closed just as the time runs out throws as well.
    if (m_IsClosed) throw PageClosedError();
}

// An enum or clip type that the registry already knows is left alone, so other code may register
// them first. Run-time state such as m_IsClosed and m_OpenCount is not among the registered
// fields.
void UIBasePage::RegisterType(engine::ComponentRegistry& registry) {
    if (!registry.FindEnum(typeid(E_UILayer))) {
        registry.RegisterEnum<E_UILayer>("E_UILayer", {{"Default", E_UILayer::Default},
                                                       {"Window", E_UILayer::Window},
                                                       {"Popup", E_UILayer::Popup},
                                                       {"Top", E_UILayer::Top},
                                                       {"Hidden", E_UILayer::Hidden}});
    }
    if (!registry.FindAssetType(typeid(engine::AnimationClip))) {
        registry.RegisterAssetType<engine::AnimationClip>(
            "AnimationClip", {engine::AssetKind::Json}, [](const std::shared_ptr<engine::Asset>& asset) {
                auto* document = dynamic_cast<const engine::JsonAsset*>(asset.get());
                if (!document) throw engine::FieldValueError(asset->Address() + " is not an animation clip document");
                return engine::AnimationClip::FromJson(document->Document(), asset->Address());
            });
    }
    registry.RegisterAbstract<UIBase>("UIBase").Base<engine::Behaviour>();
    registry.RegisterAbstract<UIBasePage>("UIBasePage")
        .Base<UIBase>()
        .Field("m_IsPopup", &UIBasePage::m_IsPopup)
        .Field("m_IsStackPopup", &UIBasePage::m_IsStackPopup)
        .Field("m_Singleton", &UIBasePage::m_Singleton)
        .Field("m_Cached", &UIBasePage::m_Cached)
        .Field("m_UILayer", &UIBasePage::m_UILayer)
        .Field("m_PageAnimation", &UIBasePage::m_PageAnimation)
        .Field("m_UseAnimation", &UIBasePage::m_UseAnimation)
        .Field("m_CreateAni", &UIBasePage::m_CreateAni)
        .Field("m_ResumeAni", &UIBasePage::m_ResumeAni)
        .Field("m_CloseAni", &UIBasePage::m_CloseAni);
}
