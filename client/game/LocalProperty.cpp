#include "client/game/LocalProperty.h"

#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "engine/storage/StoredSettings.h"

engine::StoredSettings& local_property_detail::Settings() {
    return engine::Application::Require("a persisted value").Services().Get<engine::StoredSettings>();
}

// A failed write or flush is already in the error log from the store; the value still
// changes for the running game, as the player expects.
void local_property_detail::Flush(engine::StoredSettings& settings) {
    settings.Save();
}

// NOTE: the loaded value is assigned through SetValue in each constructor, after the
// object is complete, because Store() is virtual.

LocalBoolProperty::LocalBoolProperty(std::string key, bool defaultValue) : LocalProperty(std::move(key)) {
    SetValue(StoredSettings().GetInt(m_Key, defaultValue ? 1 : 0) == 1);
}
void LocalBoolProperty::Store(const bool& value) {
    StoredSettings().SetInt(m_Key, value ? 1 : 0);
}

LocalIntProperty::LocalIntProperty(std::string key, int defaultValue) : LocalProperty(std::move(key)) {
    SetValue(StoredSettings().GetInt(m_Key, defaultValue));
}
void LocalIntProperty::Store(const int& value) {
    StoredSettings().SetInt(m_Key, value);
}

LocalFloatProperty::LocalFloatProperty(std::string key, float defaultValue) : LocalProperty(std::move(key)) {
    SetValue(StoredSettings().GetFloat(m_Key, defaultValue));
}
void LocalFloatProperty::Store(const float& value) {
    StoredSettings().SetFloat(m_Key, value);
}

LocalStringProperty::LocalStringProperty(std::string key, std::string defaultValue) : LocalProperty(std::move(key)) {
    SetValue(StoredSettings().GetString(m_Key, defaultValue));
}
void LocalStringProperty::Store(const std::string& value) {
    StoredSettings().SetString(m_Key, value);
}
