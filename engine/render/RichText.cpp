/*
 * Turns label markup into styled runs in three passes: Tokenize cuts the string into text and tag
 * tokens, MatchTags marks the tags that pair up, and ParseRichText walks the tokens with a stack
 * of styles. Tokens are views into the caller's markup and live only as long as it does, while the
 * finished runs own their text. Matching has to come before the walk, because a tag not marked as
 * matched is written out as text.
 */
#include "engine/render/RichText.h"

#include <charconv>

namespace engine {
namespace {

constexpr std::string_view kNoParseOpen = "<noparse>";
constexpr std::string_view kNoParseClose = "</noparse>";

enum class TagKind { Bold, Italic, Underline, Strikethrough, Size, Color };

// `closing`, `kind`, `size` and `color` mean something only when `isTag` is set; `size` and
// `color` are filled only by an opening tag of that kind.
struct Token {
    std::string_view raw;  // the characters as written
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::Bold;
    int size = 0;
    Color color;
    bool matched = false;  // set once the tag has found its partner
};

// Removes one pair of equal quotes. The length check stops a lone quote from counting as both
// ends; an unbalanced value such as '12 keeps its quote, and the size parser then rejects it.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Reads "<...>" starting at text[0] as a known tag; false when it is not one.
bool ReadTag(std::string_view raw, Token& token) {
    // `raw` includes both angle brackets, so it is at least two characters long and the
    // subtraction cannot wrap. "<>" gives an empty name, which matches no tag.
    std::string_view inner = raw.substr(1, raw.size() - 2);
    if (!inner.empty() && inner[0] == '/') {
        // Set before the name is checked, so a false return can leave the token half filled;
        // Tokenize then discards it.
        token.closing = true;
        inner.remove_prefix(1);
    }
    std::string_view name = inner;
    std::string_view value;
    bool hasValue = false;
    if (auto eq = inner.find('='); eq != std::string_view::npos) {
        name = inner.substr(0, eq);
        value = Unquote(inner.substr(eq + 1));
        hasValue = true;
    }
    if (token.closing && hasValue) return false;
    if (name == "b" || name == "i" || name == "u" || name == "s") {
        if (hasValue) return false;
        token.kind = name == "b"   ? TagKind::Bold
                     : name == "i" ? TagKind::Italic
                     : name == "u" ? TagKind::Underline
                                   : TagKind::Strikethrough;
        return true;
    }
    if (name == "size") {
        token.kind = TagKind::Size;
        if (token.closing) return true;
        if (!hasValue) return false;
        int size = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a positive number: "12px" stops at the p, "0" and "-3" fail the
        // range check, and a number too big for an int reports an error. Zero has to stay out
        // because TextStyle uses it for the label's own size.
        if (error != std::errc() || end != value.data() + value.size() || size <= 0) return false;
        token.size = size;
        return true;
    }
    if (name == "color") {
        token.kind = TagKind::Color;
        if (token.closing) return true;
        if (!hasValue) return false;
        auto color = Color::Parse(value);
        if (!color) return false;
        token.color = *color;
        return true;
    }
    return false;
}

// `textStart` marks the first character not yet put in a token and `i` is the scan position.
// "a<b>c" gives the text "a", the tag "<b>" and the text "c". An unknown "<x>" moves only `i`, so
// it stays inside the surrounding text token.
std::vector<Token> Tokenize(std::string_view markup) {
    std::vector<Token> tokens;
    size_t textStart = 0;
    size_t i = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart) {
            Token text;
            text.raw = markup.substr(textStart, end - textStart);
            tokens.push_back(text);
        }
    };
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        size_t close = markup.find('>', i + 1);
        // A '<' inside the candidate means this one is plain text and the next may open a tag.
        size_t nextOpen = markup.find('<', i + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;
            continue;
        }
        Token tag;
        tag.raw = markup.substr(i, close - i + 1);
        if (tag.raw == kNoParseOpen) {
            // The first closing marker ends the span, so these spans do not nest. With no closing
            // marker the opener stays text and the tags after it are read as usual.
            size_t end = markup.find(kNoParseClose, close + 1);
            if (end != std::string_view::npos) {
                flushText(i);
                textStart = close + 1;
                // The inside goes out as one text token without passing through ReadTag; the two
                // markers themselves are in no token.
                flushText(end);
                textStart = end + kNoParseClose.size();
                i = textStart;
                continue;
            }
        } else if (ReadTag(tag.raw, tag)) {
            flushText(i);
            tag.isTag = true;
            tokens.push_back(tag);
            textStart = close + 1;
        }
        i = close + 1;
    }
    flushText(markup.size());
    return tokens;
}

// Pairs each closing tag with the innermost open tag of its kind when that is the top of
// the stack; everything left unpaired becomes text.
void MatchTags(std::vector<Token>& tokens) {
    // Holds the indices of opening tags still waiting for a partner. In "<b><i>x</b></i>" the
    // "</b>" finds i on top and stays unmatched, then "</i>" pairs with "<i>", giving a plain
    // "<b>" and an italic "x</b>". An unclosed inner tag also blocks the outer one: in
    // "<b><i>x</b>" nothing pairs.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (!token.isTag) continue;
        if (!token.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == token.kind) {
            tokens[open.back()].matched = true;
            token.matched = true;
            open.pop_back();
        }
    }
}

// Merging matters for unmatched tags, which arrive as tokens of their own: "a<b>c" without a
// closing tag comes as three pieces and ends as one run.
void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().style == style) {
        runs.back().text.append(text);
    } else {
        runs.push_back(TextRun{std::string(text), style});
    }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup) {
    std::vector<Token> tokens = Tokenize(markup);
    MatchTags(tokens);

    std::vector<TextRun> runs;
    // The bottom entry is the label's own style. It is never popped, since each matched closing
    // tag follows the matched opening tag that pushed an entry, so back() is always valid.
    std::vector<TextStyle> styles{TextStyle{}};
    for (const Token& token : tokens) {
        if (!token.isTag || !token.matched) {
            Append(runs, token.raw, styles.back());
            continue;
        }
        if (token.closing) {
            // No check of the kind is needed: matched pairs nest, so the top entry is the one this
            // tag's partner pushed.
            styles.pop_back();
            continue;
        }
        // Starts from the enclosing style, so bold inside size 20 keeps the size, and an inner
        // colour replaces the outer one only until its tag closes.
        TextStyle next = styles.back();
        switch (token.kind) {
            case TagKind::Bold:
                next.bold = true;
                break;
            case TagKind::Italic:
                next.italic = true;
                break;
            case TagKind::Underline:
                next.underline = true;
                break;
            case TagKind::Strikethrough:
                next.strikethrough = true;
                break;
            case TagKind::Size:
                next.size = token.size;
                break;
            case TagKind::Color:
                next.color = token.color;
                break;
        }
        styles.push_back(next);
    }
    return runs;
}

// Goes through the full parser so that it agrees with what is drawn: unpaired tags and the insides
// of noparse spans remain in the result.
std::string StripRichText(std::string_view markup) {
    std::string plain;
    for (const auto& run : ParseRichText(markup)) plain += run.text;
    return plain;
}

std::string EscapeRichText(std::string_view text) {
    // Only a '<' can start markup, so each one goes inside a literal span of its own; the span
    // cannot be ended early by the text, which holds no further '<' inside it.
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '<') {
            // "a<b" becomes "a<noparse><</noparse>b", which parses back to the single run "a<b".
            // Each '<' adds 19 characters, beyond what was reserved.
            escaped.append(kNoParseOpen).push_back('<');
            escaped.append(kNoParseClose);
        } else {
            escaped.push_back(c);
        }
    }
    return escaped;
}

}  // namespace engine
