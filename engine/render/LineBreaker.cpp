#include "engine/render/LineBreaker.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

std::unique_ptr<icu::BreakIterator> Open(bool lines) {
    UErrorCode status = U_ZERO_ERROR;
    // The Chinese locale: ICU's line rules for it are the default rules with the CJK
    // treatment of punctuation; no dictionary is involved.
    icu::Locale locale("zh");
    std::unique_ptr<icu::BreakIterator> iterator(lines ? icu::BreakIterator::createLineInstance(locale, status)
                                                       : icu::BreakIterator::createCharacterInstance(locale, status));
    if (U_FAILURE(status) || !iterator) {
        throw std::runtime_error(std::string("ICU cannot open its ") + (lines ? "line" : "character") +
                                 " break rules: " + u_errorName(status));
    }
    return iterator;
}

}  // namespace

struct LineBreaker::Iterators {
    std::unique_ptr<icu::BreakIterator> lines = Open(true);
    std::unique_ptr<icu::BreakIterator> characters = Open(false);
};

LineBreaker::LineBreaker() : m_Iterators(std::make_unique<Iterators>()) {}

LineBreaker::~LineBreaker() = default;

LineBreaker& LineBreaker::ForThisThread() {
    thread_local LineBreaker breaker;
    return breaker;
}

void LineBreaker::Mark(Kind kind, std::u32string_view text, std::vector<bool>& out) {
    icu::BreakIterator& iterator = kind == Kind::Lines ? *m_Iterators->lines : *m_Iterators->characters;
    out.assign(text.size(), false);
    if (text.empty()) return;
    m_Utf16.clear();
    m_CodePointAt.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Lone surrogates and values past U+10FFFF cannot be encoded; they break like U+FFFD.
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
        m_CodePointAt.push_back(i);
        if (c <= 0xFFFF) {
            m_Utf16.push_back(static_cast<char16_t>(c));
        } else {
            c -= 0x10000;
            m_Utf16.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            m_Utf16.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            m_CodePointAt.push_back(i);
        }
    }
    // ICU reads our buffer in place; the iterator keeps pointing into it until the next
    // call sets new text, and nothing reads it in between.
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUChars(nullptr, m_Utf16.data(), static_cast<int64_t>(m_Utf16.size()), &status);
    iterator.setText(utext, status);
    utext_close(utext);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU cannot take the text: ") + u_errorName(status));
    for (int32_t at = iterator.first(); at != icu::BreakIterator::DONE; at = iterator.next()) {
        if (at > 0 && static_cast<size_t>(at) < m_Utf16.size()) out[m_CodePointAt[static_cast<size_t>(at)]] = true;
    }
}

void LineBreaker::LineBreakOpportunities(std::u32string_view text, std::vector<bool>& out) {
    Mark(Kind::Lines, text, out);
}

void LineBreaker::CharacterStarts(std::u32string_view text, std::vector<bool>& out) {
    Mark(Kind::Characters, text, out);
    if (!out.empty()) out[0] = true;
}

bool LineBreaker::IsClosingMark(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_INSEPARABLE:
            return true;
        default:
            break;
    }
    // Closing quotation marks are QU, which the rules keep attached on both sides.
    return u_charType(static_cast<UChar32>(c)) == U_FINAL_PUNCTUATION;
}

bool LineBreaker::IsOpeningMark(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_OPEN_PUNCTUATION ||
           u_charType(static_cast<UChar32>(c)) == U_INITIAL_PUNCTUATION;
}

}  // namespace engine
