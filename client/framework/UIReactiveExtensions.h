// Reactive helpers for the UI: the click listener with a real-time repeat guard that most
// buttons use, and bindings that keep a text label in step with a reactive value. Main
// thread only. The click listener ends when the given component is destroyed; a text
// binding ends when its returned subscription does (or with AddTo).
#pragma once

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "engine/reactive/Observable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Component;
}  // namespace engine

class UIReactiveExtensions {
public:
    // The button's clicks as a stream (the value is the button's click count so far).
    static engine::Observable<int> OnClickAsObservable(engine::Button& button);

    // Lets the first click through, ignores further clicks until `skip` seconds of real time
    // have passed, and calls `onClick` for each click let through, until `component` is
    // destroyed.
    static void AddButtonClickListenner(engine::Button& button, std::function<void()> onClick,
                                        engine::Component& component, float skip);

    // The label shows each value's text.
    template <class T>
    static engine::Subscription SubscribeToText(const engine::Observable<T>& source, engine::Text& label) {
        return Bind<T>(source, label, [](const T& value) { return ToText(value); });
    }
    // The label shows selector(value).
    template <class T, class Selector>
    requires std::is_invocable_r_v<std::string, Selector, const T&>
    static engine::Subscription SubscribeToText(const engine::Observable<T>& source, engine::Text& label,
                                                Selector selector) {
        return Bind<T>(source, label, std::function<std::string(const T&)>(std::move(selector)));
    }
    // The label shows `format` with the value's text as {0}.
    template <class T>
    static engine::Subscription SubscribeToText(const engine::Observable<T>& source, engine::Text& label,
                                                std::string format) {
        return Bind<T>(source, label, [format = std::move(format)](const T& value) {
            return fmt::format(fmt::runtime(format), ToText(value));
        });
    }
    // The label shows formatFunc(value).
    template <class T>
    static engine::Subscription SubscribeToTextFormat(const engine::Observable<T>& source, engine::Text& label,
                                                      std::function<std::string(const T&)> formatFunc) {
        return Bind<T>(source, label, std::move(formatFunc));
    }

    // The same straight from a reactive value.
    template <class T, class... Rest>
    static engine::Subscription SubscribeToText(const engine::ReactiveProperty<T>& source, engine::Text& label,
                                                Rest&&... rest) {
        return SubscribeToText(source.AsObservable(), label, std::forward<Rest>(rest)...);
    }
    template <class T>
    static engine::Subscription SubscribeToTextFormat(const engine::ReactiveProperty<T>& source, engine::Text& label,
                                                      std::function<std::string(const T&)> formatFunc) {
        return SubscribeToTextFormat(source.AsObservable(), label, std::move(formatFunc));
    }

    template <class T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            return fmt::format("{}", value);
        } else {
            std::ostringstream text;
            text << value;
            return text.str();
        }
    }

private:
    // The label is held weakly: a binding never keeps a destroyed label alive, and values
    // that arrive after the label has gone are dropped.
    template <class T>
    static engine::Subscription Bind(const engine::Observable<T>& source, engine::Text& label,
                                     std::function<std::string(const T&)> toText) {
        std::weak_ptr<engine::Text> weak = label.SharedFromThis<engine::Text>();
        return source.Subscribe([weak, toText = std::move(toText)](const T& value) {
            auto target = weak.lock();
            if (target && !target->IsDestroyed()) target->SetText(toText(value));
        });
    }
};
