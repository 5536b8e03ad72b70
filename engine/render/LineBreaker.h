// Where a line of text may break: the Unicode line-breaking algorithm (UAX #14, through
// ICU) with its CJK rules, so that no line starts with closing punctuation ("，", "。", "）",
// "》", "”"), none ends with opening punctuation ("（", "《", "“"), and a Latin word or a
// number stays whole; and where a text may be cut without splitting a character (a grapheme
// cluster: a letter with its combining marks, an emoji sequence) when a word is wider than
// its line. One instance per thread (ICU iterators are not thread-safe): use ForThisThread().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LineBreaker {
public:
    // Throws std::runtime_error when ICU cannot open its break rules (missing data).
    LineBreaker();
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    // This thread's breaker, opened on first use.
    static LineBreaker& ForThisThread();

    // out[i] is true when a line may break before text[i] (out[0] is always false). A
    // mandatory break (after a newline) counts as an opportunity too.
    void LineBreakOpportunities(std::u32string_view text, std::vector<bool>& out);
    // out[i] is true when text[i] starts a character (grapheme cluster); out[0] is true.
    void CharacterStarts(std::u32string_view text, std::vector<bool>& out);

    // Whether a character must not start a line (closing punctuation and marks: the CL, CP,
    // EX, IS, NS and IN classes and closing quotation marks) or must not end one (opening
    // punctuation and opening quotation marks).
    static bool IsClosingMark(char32_t codepoint);
    static bool IsOpeningMark(char32_t codepoint);

private:
    struct Iterators;  // ICU's, kept out of this header
    enum class Kind { Lines, Characters };
    void Mark(Kind kind, std::u32string_view text, std::vector<bool>& out);

    std::unique_ptr<Iterators> m_Iterators;
    std::u16string m_Utf16;             // the text handed to ICU
    std::vector<size_t> m_CodePointAt;  // UTF-16 offset -> code point index
};

}  // namespace engine
