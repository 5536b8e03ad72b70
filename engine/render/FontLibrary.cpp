/*
 * Resolves font families to files through fontconfig, opens each file once, and builds chains of
 * faces for the sizes and styles asked for. FindFiles() fixes the file order; while the library is
 * open, m_Files, m_Fonts and m_Mappings share that index, and index 0 is the primary face. Get()
 * keeps one chain for each size, bold and italic setting, and each chain keeps its own glyph
 * lookups. Faces of one file share one SDL_ttf font, so measuring goes through FontFace::Use()
 * first.
 */
#include "engine/render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>

#include "engine/render/MappedFile.h"

namespace engine {
namespace {

// Takes copies because both names are lowered in place. Bytes are lowered singly, so in the C
// locale only ASCII letters fold and other UTF-8 characters must match exactly.
bool SameFamily(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(a);
    lower(b);
    return a == b;
}

// FreeType reads a font in many small pieces (the first screen's text made thousands); from a
// mapped file each is a memory read instead of a seek and a read. `mapping` keeps the file
// mapped while the font is open.
TTF_Font* OpenFontFile(const FontFile& file, int pixelSize, std::unique_ptr<MappedFile>& mapping) {
    // A mapping left by an earlier failed open is reused rather than made again.
    if (!mapping) mapping = MappedFile::Open(file.path);
    // SDL_RWFromConstMem takes its size as an int, so a larger file is opened by path instead.
    if (mapping && mapping->Size() <= static_cast<std::size_t>(INT_MAX)) {
        SDL_RWops* source = SDL_RWFromConstMem(mapping->Data(), static_cast<int>(mapping->Size()));
        // The 1 hands `source` to SDL_ttf, which frees it with the font or when opening fails; the
        // mapped bytes stay with `mapping`.
        if (source) return TTF_OpenFontIndexRW(source, 1, pixelSize, file.index);
    }
    return TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
}

}  // namespace

const FontFace* FontChain::FaceFor(char32_t codepoint) const {
    for (const FontFace* face : faces) {
        if (TTF_GlyphIsProvided32(face->Font(), static_cast<Uint32>(codepoint))) return face;
    }
    // Needs a non-empty chain, which Get() ensures by throwing when the primary face fails.
    return faces.front();
}

const GlyphMetrics& FontChain::Metrics(char32_t codepoint) const {
    auto found = metrics.find(codepoint);
    if (found != metrics.end()) return found->second;
    GlyphMetrics glyph{FaceFor(codepoint), 0};
    int advance = 0;
    // The advance depends on size and style, hence Use() here where FaceFor() needs only Font().
    // On failure the advance stays 0, and that result is kept too.
    if (TTF_GlyphMetrics32(glyph.face->Use(), static_cast<Uint32>(codepoint), nullptr, nullptr, nullptr, nullptr,
                           &advance) == 0) {
        glyph.advance = static_cast<float>(advance);
    }
    // References into an unordered_map survive rehashing, so earlier results stay valid as more
    // characters are added.
    return metrics.emplace(codepoint, glyph).first->second;
}

std::optional<FontFile> FontLibrary::FindFamily(const std::string& family) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return std::nullopt;
    // Both substitution steps must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;

    std::optional<FontFile> found;
    bool familyMatches = false;
    FcChar8* name = nullptr;
    // A font may list several family names, such as localised ones, so a match on any of them
    // counts.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (SameFamily(reinterpret_cast<const char*>(name), family)) familyMatches = true;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (familyMatches && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // Copies the path, because `file` points into `match`, which is destroyed next.
        found = FontFile{reinterpret_cast<const char*>(file), index, family};
    }
    FcPatternDestroy(match);
    return found;
}

std::vector<FontFile> FontLibrary::FindFiles(const FontOptions& options) {
    std::vector<FontFile> files;
    std::string tried;
    if (!options.fontPath.empty()) {
        if (!std::ifstream(options.fontPath).good()) {
            throw FontNotFoundError("the configured UI font file \"" + options.fontPath + "\" cannot be read");
        }
        files.push_back(FontFile{options.fontPath, 0, options.fontPath});
    } else {
        // Only the first installed family becomes primary; later ones are not looked up here.
        for (const auto& family : options.families) {
            if (auto file = FindFamily(family)) {
                files.push_back(*file);
                break;
            }
            tried += (tried.empty() ? "\"" : ", \"") + family + "\"";
        }
        if (files.empty()) {
            throw FontNotFoundError("no CJK UI font is installed (looked for " + tried +
                                    " through fontconfig); install fonts-wqy-microhei or set a font file");
        }
    }
    for (const auto& family : options.fallbackFamilies) {
        auto file = FindFamily(family);
        if (!file) continue;
        // Path and index are compared together because one collection holds several faces. With
        // the default lists and all three families installed in separate files, the order is Noto
        // Sans CJK SC, DejaVu Sans, WenQuanYi Micro Hei: the second Noto is dropped.
        bool known = std::any_of(files.begin(), files.end(),
                                 [&](const FontFile& f) { return f.path == file->path && f.index == file->index; });
        if (!known) files.push_back(*file);
    }
    return files;
}

FontLibrary::FontLibrary(FontOptions options) : FontLibrary(FindFiles(options)) {}

FontLibrary::FontLibrary(std::vector<FontFile> files) : m_Files(std::move(files)) {
    if (m_Files.empty()) throw FontNotFoundError("no UI font file was given");
    if (TTF_Init() != 0) throw FontNotFoundError(std::string("cannot start the font engine: ") + TTF_GetError());
    // Held by pointer, so the address each FontFace keeps does not move.
    for (size_t i = 0; i < m_Files.size(); ++i) m_Fonts.push_back(std::make_unique<FontFace::Shared>());
    m_Mappings.resize(m_Files.size());
    // Fail now rather than at the first label: the primary face must open.
    try {
        Get(16, false, false);
    } catch (...) {
        // A constructor that throws never reaches the destructor, so its work is repeated here.
        CloseFonts();
        TTF_Quit();
        throw;
    }
}

FontLibrary::~FontLibrary() {
    CloseFonts();
    TTF_Quit();
}

void FontLibrary::CloseFonts() {
    // Chains point at faces and faces at shared fonts, so users go before what they use. Fonts
    // must also be closed before TTF_Quit().
    m_Chains.clear();
    m_Faces.clear();
    for (const auto& shared : m_Fonts) {
        if (shared->font) TTF_CloseFont(shared->font);
    }
    m_Fonts.clear();
    // Only once no font reads them any more.
    m_Mappings.clear();
}

const FontChain& FontLibrary::Get(int pixelSize, bool bold, bool italic) {
    // Clamped before the key is made, so sizes 0 and -3 share the chain of size 1.
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_tuple(pixelSize, bold, italic);
    if (auto it = m_Chains.find(key); it != m_Chains.end()) return *it->second;

    auto chain = std::make_unique<FontChain>();
    const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    for (size_t i = 0; i < m_Files.size(); ++i) {
        const FontFile& file = m_Files[i];
        FontFace::Shared& shared = *m_Fonts[i];
        if (!shared.font) {
            shared.font = OpenFontFile(file, pixelSize, m_Mappings[i]);
            shared.size = pixelSize;
            shared.style = TTF_STYLE_NORMAL;
        }
        auto face = shared.font ? std::make_unique<FontFace>(shared, pixelSize, style) : nullptr;
        if (!face || !face->Valid()) {
            if (i == 0) {
                throw FontNotFoundError("cannot open the UI font \"" + file.path + "\": " + TTF_GetError());
            }
            continue;  // a broken fallback face only narrows the chain
        }
        // The raw pointer is taken before the move; the face itself stays at the same address.
        chain->faces.push_back(face.get());
        m_Faces.push_back(std::move(face));
    }
    // Stored only once complete, so a throw above leaves no partial chain to be found later.
    return *m_Chains.emplace(key, std::move(chain)).first->second;
}

}  // namespace engine
