/*
 * Text is laid out in screen pixels and reported in canvas units: sizes are multiplied by the root
 * canvas scale on the way in and divided by it on the way out. Drawing goes through m_Cache, which
 * OnPopulateMesh updates and MainTexture then reads, so the texture matches the label only after
 * the mesh was populated. Preferred sizes keep their own memos, while the prefix and free-text
 * widths are laid out on each call. Without a UI system or fonts, nothing is drawn and the sizes
 * are 0.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RichText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

std::string Text::VisibleText() const {
    return supportRichText ? StripRichText(m_Text) : m_Text;
}

float Text::Scale() const {
    Canvas* canvas = GetCanvas();
    Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    float scale = root ? root->ScaleFactor() : 1;
    // Callers divide by this value, so a zero or negative canvas scale falls back to 1.
    return scale > 0 ? scale : 1;
}

TextSettings Text::SettingsFor(float scale, float width, float height) const {
    TextSettings s;
    // Size 14 at scale 1.5 gives 21 pixels; the floor of 1 keeps a tiny scale from rounding the
    // font to 0.
    s.fontSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    // Alpha is applied when drawing, so fading a label does not rasterise it again.
    s.color = Color{color.r, color.g, color.b, 1};
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.richText = supportRichText;
    s.markupScale = scale;
    // Rounding to whole pixels lets a sub-pixel resize give equal settings, so a memoised
    // measurement still holds.
    s.width = std::round(width * scale);
    s.height = std::round(height * scale);
    s.bestFit = resizeTextForBestFit;
    s.bestFitMinSize = std::max(1, static_cast<int>(std::lround(resizeTextMinSize * scale)));
    return s;
}

void Text::OnPopulateMesh(UIMesh& mesh, const RectF& rect) {
    UISystem* ui = UISystem::Current();
    FontLibrary* fonts = ui ? ui->FontsOrNull() : nullptr;
    if (!fonts || m_Text.empty()) return;
    float scale = Scale();
    Renderer* renderer = &ui->GetRenderer();
    m_Cache.Update(*fonts, renderer, m_Text, SettingsFor(scale, rect.w, rect.h));
    const auto& image = m_Cache.Image();
    if (!image) return;
    const RectF& b = m_Cache.Layout().bounds;
    // The picture is laid out from the rectangle's top-left corner, y down, in pixels.
    float w = static_cast<float>(image->Width()) / scale;
    float h = static_cast<float>(image->Height()) / scale;
    // Bounds count down from the top while the canvas counts up, hence the subtraction. With a
    // rectangle at y 0 and height 40, scale 2, bounds y 10 and a 30-pixel image, h is 15 and the
    // bottom edge lands at 40 - 5 - 15 = 20.
    RectF placed{rect.x + b.x / scale, rect.YMax() - b.y / scale - h, w, h};
    m_ImageRect = placed;
    // The label's colour is already in the image, so the vertices stay white and carry only the
    // alpha.
    mesh.AddRect(placed, RectF{0, 0, 1, 1}, Color{1, 1, 1, color.a});
}

const Texture* Text::MainTexture() const {
    return m_Cache.Image().get();
}

float Text::PreferredWidth() {
    UISystem* ui = UISystem::Current();
    FontLibrary* fonts = ui ? ui->FontsOrNull() : nullptr;
    if (!fonts || m_Text.empty()) return 0;
    float scale = Scale();
    TextSettings s = SettingsFor(scale, 0, 0);
    // The box passed in has zero size, so both overflows are needed to keep it from wrapping or
    // cutting the text.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return MeasureOnce(m_PreferredWidth, *fonts, s, scale, false);
}

float Text::PreferredHeight() {
    UISystem* ui = UISystem::Current();
    FontLibrary* fonts = ui ? ui->FontsOrNull() : nullptr;
    if (!fonts || m_Text.empty()) return 0;
    float scale = Scale();
    // Height depends on wrapping at the rectangle's current width, so the width has to be settled
    // before this is asked.
    TextSettings s = SettingsFor(scale, GetRectTransform().Rect().w, 0);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return MeasureOnce(m_PreferredHeight, *fonts, s, scale, true);
}

float Text::MeasureOnce(Measured& memo, FontLibrary& fonts, const TextSettings& settings, float scale, bool height) {
    // The scale is part of the settings (the font size and box are in pixels).
    if (memo.fonts == &fonts && memo.settings == settings && memo.text == m_Text) return memo.value;
    TextLayoutResult laid = LayoutText(fonts, m_Text, settings);
    memo.value = (height ? laid.height : laid.width) / scale;
    memo.fonts = &fonts;
    memo.settings = settings;
    memo.text = m_Text;
    return memo.value;
}

// Counts bytes, not characters; a count beyond the end measures the whole text.
float Text::WidthOfPrefix(size_t bytes) {
    return WidthOf(std::string_view(m_Text).substr(0, std::min(bytes, m_Text.size())));
}

float Text::WidthOf(std::string_view text) {
    UISystem* ui = UISystem::Current();
    FontLibrary* fonts = ui ? ui->FontsOrNull() : nullptr;
    if (!fonts || text.empty()) return 0;
    float scale = Scale();
    TextSettings s = SettingsFor(scale, 0, 0);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Tags are measured as literal characters here, even when the label itself renders them as
    // markup.
    s.richText = false;
    return LayoutText(*fonts, text, s).width / scale;
}

}  // namespace engine
