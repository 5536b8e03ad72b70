// Finds the UI font and opens it at the sizes and styles labels ask for. The primary font is
// a CJK face found through fontconfig (or a configured file); further faces form a fallback
// chain that is searched per character, so a glyph the primary face lacks is drawn by the
// next face that has it rather than vanishing. Each font file is opened once and shared by
// its faces of every size and style (see FontFace). Main thread only; the faces live as long
// as the library.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/FontFace.h"
#include "engine/render/MappedFile.h"

namespace engine {

class FontNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontOptions {
    // A font file to use as the primary face; when empty, fontconfig is asked for the
    // families below in order.
    std::string fontPath;
    std::vector<std::string> families{"Noto Sans CJK SC", "WenQuanYi Micro Hei"};
    // Faces tried for characters the primary face lacks, when installed.
    std::vector<std::string> fallbackFamilies{"DejaVu Sans", "Noto Sans CJK SC", "WenQuanYi Micro Hei"};
};

struct FontFile {
    std::string path;
    int index = 0;  // face index inside a collection (.ttc)
    std::string family;
};

// The face that draws a character and how far it advances the pen, in pixels.
struct GlyphMetrics {
    const FontFace* face = nullptr;
    float advance = 0;
};

// The faces of one size and style, primary first.
struct FontChain {
    std::vector<const FontFace*> faces;
    // The face that has the glyph, or the primary face (which then draws its
    // missing-glyph box) when none has it.
    const FontFace* FaceFor(char32_t codepoint) const;
    // FaceFor() and the glyph's advance, looked up once per character and kept: SDL_ttf's
    // own glyph cache holds few CJK glyphs, so asking it again loads the glyph again.
    const GlyphMetrics& Metrics(char32_t codepoint) const;

    mutable std::unordered_map<char32_t, GlyphMetrics> metrics;
};

class FontLibrary {
public:
    // Throws FontNotFoundError naming what was tried when no primary face can be found or
    // opened.
    explicit FontLibrary(FontOptions options = {});
    // Opens the files that FindFiles() found for the options.
    explicit FontLibrary(std::vector<FontFile> files);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    const FontFile& Primary() const { return m_Files.front(); }
    const std::vector<FontFile>& Files() const { return m_Files; }

    // The chain at a pixel size, opened on first use and kept.
    const FontChain& Get(int pixelSize, bool bold, bool italic);

    // fontconfig's file for a family, or nothing when that family is not installed (the
    // closest substitute fontconfig would offer does not count).
    static std::optional<FontFile> FindFamily(const std::string& family);

    // The primary file and the installed fallbacks for `options`, primary first; throws
    // FontNotFoundError naming what was tried. Unlike the rest of the library it may run on
    // any thread, so that fontconfig's start (reading its configuration and caches, a few
    // milliseconds) can happen ahead of the first label.
    static std::vector<FontFile> FindFiles(const FontOptions& options);

private:
    std::vector<FontFile> m_Files;
    // By file, opened at the first size asked for; a fallback that failed to open stays
    // without a font and is tried again at the next new size.
    std::vector<std::unique_ptr<FontFace::Shared>> m_Fonts;
    // By file, the mapped file its font reads (when it could be mapped).
    std::vector<std::unique_ptr<MappedFile>> m_Mappings;
    std::vector<std::unique_ptr<FontFace>> m_Faces;
    std::map<std::tuple<int, bool, bool>, std::unique_ptr<FontChain>> m_Chains;

    void CloseFonts();
};

}  // namespace engine
