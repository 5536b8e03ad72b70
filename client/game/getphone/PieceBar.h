// The two piece bars of the collect-phone page (phone pieces, red-packet pieces): the text
// "pieces / 100" and a bar whose width is the share of 100 reached, capped at the whole
// 306 units. An empty count gives the bar a width of -30.6, which hides it. Main thread only.
#pragma once

#include <string>

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace PieceBar {

inline constexpr int kGoal = 100;
inline constexpr float kFullWidth = 306.0f;
inline constexpr float kHeight = 37.0f;

// The bar's share: pieces / 100 capped at 1, and -0.1 for no pieces at all.
float Share(int pieces);
std::string Text(int pieces);
// Writes the text and sizes the bar; a bar without width is also switched off, so that no
// renderer draws it mirrored.
void Show(int pieces, engine::Text* label, engine::RectTransform* bar);

}  // namespace PieceBar
