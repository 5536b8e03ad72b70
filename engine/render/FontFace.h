// One face of a font file at one pixel size and style. The faces of one file share a single
// SDL_ttf font (one FreeType face, one open file, one set of font tables in memory), which
// Use() sets to this face's size and style before anything is measured or drawn with it; the
// line metrics are taken once, at this face's size. Main thread only, like the font library
// that owns it.
#pragma once

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontFace {
public:
    // A font file's one SDL_ttf font and the size and style it is set to now.
    struct Shared {
        TTF_Font* font = nullptr;
        int size = 0;
        int style = 0;
    };

    // Sets the shared font to the size and style to take the metrics; false from Valid()
    // when SDL_ttf cannot scale it to that size.
    FontFace(Shared& shared, int pixelSize, int style);

    bool Valid() const { return m_Valid; }
    // The shared font, set to this face's size and style.
    TTF_Font* Use() const;
    // The shared font as it is, for what does not depend on size (which glyphs it has).
    TTF_Font* Font() const { return m_Shared->font; }
    int Ascent() const { return m_Ascent; }
    int LineSkip() const { return m_LineSkip; }
    int Height() const { return m_Height; }

private:
    Shared* m_Shared;
    int m_Size;
    int m_Style;
    bool m_Valid = false;
    int m_Ascent = 0;
    int m_LineSkip = 0;
    int m_Height = 0;
};

}  // namespace engine
