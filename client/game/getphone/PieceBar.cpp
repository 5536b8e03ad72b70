/*
 * Turns a piece count into a label and a bar width.
 */
#include "client/game/getphone/PieceBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace PieceBar {

float Share(int pieces) {
    if (pieces == 0) return -0.1f;
    return std::min(1.0f, static_cast<float>(pieces) / static_cast<float>(kGoal));
}

std::string Text(int pieces) {
    return std::to_string(pieces) + " / " + std::to_string(kGoal);
}

void Show(int pieces, engine::Text* label, engine::RectTransform* bar) {
    if (label) label->SetText(Text(pieces));
    if (!bar) return;
    // 40 pieces give 0.4 * 306 = 122.4 units, and 250 pieces are capped at 306, while the label
    // still reads "250 / 100".
    const float width = Share(pieces) * kFullWidth;
    bar->SetSizeDelta({width, kHeight});
    bar->GetGameObject().SetActive(width > 0);
}

}  // namespace PieceBar
