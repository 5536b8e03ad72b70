/*
 * Pins down how ParseRichText splits marked-up text into styled runs, and which colours
 * Color::Parse accepts. A table of markup and expected runs feeds one parameterised test that
 * compares whole vectors, so the number, order and style of the runs all count. The remaining rich
 * text tests tie the functions together: a name put through EscapeRichText must come back
 * unchanged from both ParseRichText and StripRichText.
 */
#include "engine/render/RichText.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Size 0 and no colour are what the table expects for text outside any size or colour tag.
// Underline and strikethrough are set through Ruled instead.
TextStyle Style(bool bold, bool italic, int size = 0, std::optional<Color> color = std::nullopt) {
    return TextStyle{bold, italic, size, color};
}

TextStyle Ruled(bool underline, bool strikethrough) {
    TextStyle style;
    style.underline = underline;
    style.strikethrough = strikethrough;
    return style;
}

// Alpha is left to FromRgba8's default, so comparing with a parsed six-digit colour checks that
// alpha too.
Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return Color::FromRgba8(r, g, b);
}

struct RichTextCase {
    const char* markup;
    std::vector<TextRun> runs;
};

class RichTextCases : public ::testing::TestWithParam<RichTextCase> {};

TEST_P(RichTextCases, ParsesIntoRuns) {
    const auto& c = GetParam();
    EXPECT_EQ(ParseRichText(c.markup), c.runs) << c.markup;
}

// Neighbouring text of one style is expected as a single run, so a rejected tag merges with the
// plain text around it: a stray end tag between a and c gives one run, not three. Empty markup
// gives no runs at all, rather than one with empty text. A colour value may stand bare or in
// single or double quotes.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextCases,
    ::testing::Values(
        RichTextCase{"<b><i>正在加载中 {0}%</i></b>", {{"正在加载中 {0}%", Style(true, true)}}},
        RichTextCase{"当前奶牛<color=#EEDB6F>{0}只</color>",
                     {{"当前奶牛", {}}, {"{0}只", Style(false, false, 0, Rgb(0xEE, 0xDB, 0x6F))}}},
        RichTextCase{"恭喜<size=30><color=#88ff43>{0}</color></size>获得<size=30><color='#ff6000'>{1}</color></size>",
                     {{"恭喜", {}},
                      {"{0}", Style(false, false, 30, Rgb(0x88, 0xff, 0x43))},
                      {"获得", {}},
                      {"{1}", Style(false, false, 30, Rgb(0xff, 0x60, 0x00))}}},
        RichTextCase{"<color='red'>红</color><color=\"#00FF00\">绿</color>",
                     {{"红", Style(false, false, 0, Rgb(255, 0, 0))}, {"绿", Style(false, false, 0, Rgb(0, 255, 0))}}},
        // Nesting: the inner tag adds to the outer style and the outer one resumes after it.
        RichTextCase{"<size=20>a<b>b</b>c</size>",
                     {{"a", Style(false, false, 20)}, {"b", Style(true, false, 20)}, {"c", Style(false, false, 20)}}},
        // Unclosed, unknown and malformed tags stay as the player typed them.
        RichTextCase{"原价<s>99元</s>，<u>立即兑换</u>",
                     {{"原价", {}}, {"99元", Ruled(false, true)}, {"，", {}}, {"立即兑换", Ruled(true, false)}}},
        RichTextCase{"<u><s>x</s></u>", {{"x", Ruled(true, true)}}}, RichTextCase{"<b>没有结束", {{"<b>没有结束", {}}}},
        RichTextCase{"<u=1>x</u>", {{"<u=1>x</u>", {}}}},
        RichTextCase{"<size=abc>x</size>", {{"<size=abc>x</size>", {}}}},
        RichTextCase{"<color=#12345G>x</color>", {{"<color=#12345G>x</color>", {}}}},
        RichTextCase{"1 < 2 > 0", {{"1 < 2 > 0", {}}}}, RichTextCase{"a</b>c", {{"a</b>c", {}}}},
        // Crossed tags: only the properly nested pair is markup.
        RichTextCase{"<b><i>x</b></i>", {{"<b>", {}}, {"x</b>", Style(false, true)}}}, RichTextCase{"", {}},
        // A literal span shows its inside as written; one never closed is itself plain text.
        RichTextCase{"<b>a<noparse><b>c</b></noparse></b>", {{"a<b>c</b>", Style(true, false)}}},
        RichTextCase{"<noparse><b>x</b>", {{"<noparse>", {}}, {"x", Style(true, false)}}}));

// Whatever a player names themselves, the name shows as typed and leaves the line's markup whole.
TEST(RichText, EscapedTextShowsAsWrittenInsideMarkup) {
    // The names cover complete tags, lone end tags, single brackets and the end of a literal span,
    // which could close the escaping early.
    for (std::string_view name : {"小红", "<color=red>红</color>", "</color>", "<b>", "a<b>c</b>", "</noparse>x",
                                  "<noparse>", "<<>>", "<", ">"}) {
        // The name sits inside a colour span, so an end tag that escaped as markup would end the
        // green too soon and change the runs.
        const std::string line = "恭喜<color=#88ff43>" + EscapeRichText(name) + "</color>获得";
        const TextStyle green = Style(false, false, 0, Rgb(0x88, 0xff, 0x43));
        EXPECT_EQ(ParseRichText(line), (std::vector<TextRun>{{"恭喜", {}}, {std::string(name), green}, {"获得", {}}}))
            << name;
        EXPECT_EQ(StripRichText(EscapeRichText(name)), name);
    }
    // Text without brackets passes through with nothing added.
    EXPECT_EQ(EscapeRichText("小红 ok"), "小红 ok");
}

TEST(RichText, StripKeepsOnlyReadableText) {
    EXPECT_EQ(StripRichText("恭喜<size=30><color=#88ff43>10元</color></size>获得"), "恭喜10元获得");
    // Only recognised markup is removed; an unknown tag counts as text and survives.
    EXPECT_EQ(StripRichText("<x>"), "<x>");
}

TEST(Color, ParsesHexAndNamesAndRejectsTheRest) {
    EXPECT_EQ(Color::Parse("#ff6000"), Rgb(0xff, 0x60, 0x00));
    // In the three-digit form each digit stands for a full channel, F becoming 255. With eight
    // digits the last pair is alpha, here 0x80 or 128.
    EXPECT_EQ(Color::Parse("#FFF"), Rgb(255, 255, 255));
    EXPECT_EQ(Color::Parse("#00000080"), Color::FromRgba8(0, 0, 0, 0x80));
    EXPECT_EQ(Color::Parse("Yellow"), Rgb(255, 255, 0));
    // Rejected here are a missing hash, a hash with no digits, five digits, digits outside hex, an
    // unknown name and the empty string.
    for (const char* bad : {"", "#", "#12345", "#GGGGGG", "notacolour", "ff6000"}) {
        EXPECT_FALSE(Color::Parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace engine
