// Reactive values persisted under a key in the stored settings: bool (stored as int 1 or
// 0, and only a stored 1 reads true), int, float and string. A change is written and
// flushed before any subscriber hears of it, so what a subscriber reacts to is already on
// disk; an assignment equal to the current value does nothing. Construction loads the
// stored value (or the default) as a change from the type's zero, so a non-zero default is
// written back at once. Main thread only; the stored settings come from the current
// Application.
#pragma once

#include <string>
#include <utility>

#include "engine/reactive/ReactiveProperty.h"

namespace engine {
class StoredSettings;
}

namespace local_property_detail {
engine::StoredSettings& Settings();
void Flush(engine::StoredSettings& settings);
}  // namespace local_property_detail

template <class T>
class LocalProperty : public engine::ReactiveProperty<T> {
public:
    using engine::ReactiveProperty<T>::operator=;

    const std::string& Key() const { return m_Key; }

protected:
    explicit LocalProperty(std::string key)
        : engine::ReactiveProperty<T>(T{}), m_Key(std::move(key)), m_Settings(&local_property_detail::Settings()) {}

    // Runs on a change only: the value is taken, written under the key and flushed, and
    // only then does the base tell the subscribers.
    void SetValueCore(const T& value) override {
        engine::ReactiveProperty<T>::SetValueCore(value);
        Store(value);
        local_property_detail::Flush(*m_Settings);
    }

    virtual void Store(const T& value) = 0;
    engine::StoredSettings& StoredSettings() const { return *m_Settings; }

    std::string m_Key;

private:
    engine::StoredSettings* m_Settings;
};

class LocalBoolProperty : public LocalProperty<bool> {
public:
    LocalBoolProperty(std::string key, bool defaultValue);

private:
    void Store(const bool& value) override;
};

class LocalIntProperty : public LocalProperty<int> {
public:
    LocalIntProperty(std::string key, int defaultValue);

private:
    void Store(const int& value) override;
};

class LocalFloatProperty : public LocalProperty<float> {
public:
    LocalFloatProperty(std::string key, float defaultValue);

private:
    void Store(const float& value) override;
};

class LocalStringProperty : public LocalProperty<std::string> {
public:
    LocalStringProperty(std::string key, std::string defaultValue);

private:
    void Store(const std::string& value) override;
};
