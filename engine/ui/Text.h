// A text label on a canvas: rich text, wrapping, alignment, line spacing and overflow, drawn
// at the screen's pixel size so it stays sharp under the canvas scale. The laid-out and
// rasterised text is cached: an unchanged label costs a comparison per frame. Uses the
// FontLibrary of the UI system. Main thread only.
#pragma once

#include <string>

#include "engine/render/TextCache.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Shrinks the text, down to resizeTextMinSize, until it fits its rectangle whole.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    // The text a player reads: markup removed when rich text is on.
    std::string VisibleText() const;

    void OnPopulateMesh(UIMesh& mesh, const RectF& rect) override;
    const Texture* MainTexture() const override;
    float PreferredWidth() override;
    float PreferredHeight() override;
    // The width in canvas units of the first `bytes` of the text on one line (for carets).
    float WidthOfPrefix(size_t bytes);
    // The width in canvas units of `text`, without markup, on one line in this label's font.
    float WidthOf(std::string_view text);

    const TextCache& Cache() const { return m_Cache; }

private:
    TextSettings SettingsFor(float scale, float width, float height) const;
    float Scale() const;
    // A preferred size, measured again only when the text, its settings or the fonts changed:
    // layout asks for it on every pass, and a measurement lays the whole text out.
    struct Measured {
        const FontLibrary* fonts = nullptr;
        TextSettings settings;
        std::string text;
        float value = 0;
    };
    float MeasureOnce(Measured& memo, FontLibrary& fonts, const TextSettings& settings, float scale, bool height);

    std::string m_Text;
    TextCache m_Cache;
    RectF m_ImageRect;  // where the cached picture lands, in canvas units
    Measured m_PreferredWidth;
    Measured m_PreferredHeight;
};

}  // namespace engine
