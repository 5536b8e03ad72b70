/*
 * Turns a button's clicks into a counted stream and builds a throttled listener on it, bound to a
 * component's life. The button is held weakly throughout, so neither stream nor subscription keeps
 * it alive.
 */
#include "client/framework/UIReactiveExtensions.h"

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

engine::Observable<int> UIReactiveExtensions::OnClickAsObservable(engine::Button& button) {
    std::weak_ptr<engine::Button> weak = button.SharedFromThis<engine::Button>();
    return engine::Observable<int>([weak](std::function<void(const int&)> observer) -> engine::Subscription {
        auto target = weak.lock();
        if (!target) return {};
        // Each subscription counts from its own zero, so its first click delivers 1; the shared
        // pointer lets the non-mutable lambda advance the number.
        auto count = std::make_shared<int>(0);
        int id = target->onClick.Add([observer = std::move(observer), count] { observer(++*count); });
        return engine::Subscription([weak, id] {
            if (auto held = weak.lock()) held->onClick.Remove(id);
        });
    });
}

void UIReactiveExtensions::AddButtonClickListenner(engine::Button& button, std::function<void()> onClick,
                                                   engine::Component& component, float skip) {
    OnClickAsObservable(button)
        .ThrottleFirst(skip)
        .Subscribe([onClick = std::move(onClick)](const int&) {
            if (onClick) onClick();
        })
        .AddTo(component);
}
