/*
 * Steps a label through its list of texts. Awake finds the Text and shows the first entry at once;
 * Update adds up frame time and advances the index, and Show writes the entry. An empty list
 * leaves the label as it is.
 */
#include "client/framework/AniText.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void AniText::Awake() {
    if (auto* text = GetGameObject().GetComponent<engine::Text>()) m_Text = text->SharedFromThis<engine::Text>();
    if (!descriptions.empty()) Show();
}

void AniText::Update() {
    if (descriptions.empty()) return;
    m_TimePast += static_cast<float>(engine::Time::DeltaTime());
    // The comparison is strict and the reset drops any excess: at 0.2 s a frame and an interval of
    // 0.5, the text changes every third frame, at 0.6 s.
    if (m_TimePast <= interval) return;
    nowIndex = (nowIndex + 1) % static_cast<int>(descriptions.size());
    Show();
    m_TimePast = 0;
}

void AniText::Show() {
    // The list is public and may have shrunk since the last step. It must not be empty here, which
    // both callers check.
    if (nowIndex >= static_cast<int>(descriptions.size())) nowIndex = 0;
    if (auto text = m_Text.lock()) text->SetText(descriptions[static_cast<std::size_t>(nowIndex)]);
}

void AniText::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<AniText>("AniText")
        .Base<engine::Behaviour>()
        .Field("descriptions", &AniText::descriptions)
        .Field("interval", &AniText::interval);
}
