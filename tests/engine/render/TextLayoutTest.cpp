#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include "engine/render/TextCache.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts = new FontLibrary(); }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }

    static std::vector<std::string> Lines(const TextLayoutResult& layout) {
        std::vector<std::string> lines;
        for (const auto& line : layout.lines) {
            std::string text;
            for (const auto& piece : line.pieces) text += piece.text;
            lines.push_back(text);
        }
        return lines;
    }

    static float Width(std::string_view text, int size = 24) {
        TextSettings s;
        s.fontSize = size;
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        return LayoutText(*fonts, text, s).width;
    }

    static FontLibrary* fonts;
};

FontLibrary* TextLayoutTest::fonts = nullptr;

TEST_F(TextLayoutTest, FindsAnInstalledCjkFontThroughFontconfig) {
    const FontFile& primary = fonts->Primary();
    EXPECT_TRUE(primary.family == "Noto Sans CJK SC" || primary.family == "WenQuanYi Micro Hei") << primary.family;
    EXPECT_FALSE(primary.path.empty());
}

TEST(FontLibrary, ReportsClearlyWhenNoFontIsFound) {
    FontOptions options;
    options.families = {"No Such Font Family 42"};
    try {
        FontLibrary fonts(options);
        FAIL() << "expected FontNotFoundError";
    } catch (const FontNotFoundError& e) {
        EXPECT_NE(std::string(e.what()).find("No Such Font Family 42"), std::string::npos) << e.what();
    }
    options.fontPath = "/nonexistent/font.ttf";
    EXPECT_THROW(FontLibrary{options}, FontNotFoundError);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenAnyTwoCharacters) {
    float perChar = Width("正");
    TextSettings s;
    s.fontSize = 24;
    s.width = perChar * 4 + 1;
    auto layout = LayoutText(*fonts, "恭喜获得十元现金红包", s);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"恭喜获得", "十元现金", "红包"}));
    EXPECT_LE(layout.width, s.width);
}

TEST_F(TextLayoutTest, LatinBreaksAtSpacesAndCutsOverlongWords) {
    TextSettings s;
    s.fontSize = 24;
    s.width = Width("hello world") + 1;
    EXPECT_EQ(Lines(LayoutText(*fonts, "hello world again", s)), (std::vector<std::string>{"hello world", "again"}));

    s.width = Width("abcde") + 1;
    auto lines = Lines(LayoutText(*fonts, "abcdefghij", s));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] + lines[1], "abcdefghij");
}

TEST_F(TextLayoutTest, MixedTextBreaksBeforeAChineseCharacterWithoutSplittingAWord) {
    TextSettings s;
    s.fontSize = 24;
    s.width = Width("得到water") + 1;
    EXPECT_EQ(Lines(LayoutText(*fonts, "得到water奖励", s)), (std::vector<std::string>{"得到water", "奖励"}));
}

// Each text laid out in a box one pixel wider than its ruler, with the lines it must give.
struct BreakCase {
    const char* text;
    const char* ruler;
    std::vector<std::string> lines;
};

TEST_F(TextLayoutTest, ChineseAndMixedTextBreaksWhereReadersExpect) {
    const BreakCase cases[] = {
        // A closing mark never starts a line: the character before it moves down with it.
        {"今日的红包已经领完啦，明天再来吧！", "今日的红包已经领完啦", {"今日的红包已经领完", "啦，明天再来吧！"}},
        {"仔细阅读《用户协议》和《隐私政策》，了解我们",
         "仔细阅读《用户协议》和《隐私政策》",
         {"仔细阅读《用户协议》和《隐私政", "策》，了解我们"}},
        // An opening mark never ends a line.
        {"请仔细阅读《用户协议》", "请仔细阅读《", {"请仔细阅读", "《用户协议》"}},
        // Quotation marks stay with what they quote.
        {"点击“同意”即可", "点击“同意", {"点击“同", "意”即可"}},
        // A Latin word and a number stay whole.
        {"恭喜获得water奖励", "恭喜获得wat", {"恭喜获得", "water奖励"}},
        {"本次领取12.5元现金", "本次领取12", {"本次领取", "12.5元现金"}},
        {"领取成功，水滴+500g", "领取成功，水滴+5", {"领取成功，水滴", "+500g"}},
        // An ellipsis does not start a line either.
        {"正在加载中……请稍候", "正在加载中…", {"正在加载", "中……请稍候"}},
        // A word wider than the line is cut between characters, and a closing mark that
        // would then start a line hangs at the end of the one before.
        {"aaaaaaaaaaaa", "aaaaa", {"aaaaa", "aaaaa", "aa"}},
        {"aaaaa，好", "aaaaa", {"aaaaa，", "好"}},
    };
    for (const BreakCase& c : cases) {
        TextSettings s;
        s.fontSize = 24;
        s.width = Width(c.ruler) + 1;
        EXPECT_EQ(Lines(LayoutText(*fonts, c.text, s)), c.lines) << c.text;
    }
}

TEST_F(TextLayoutTest, NewlinesAlignmentAndTruncation) {
    TextSettings s;
    s.fontSize = 24;
    s.width = 300;
    s.height = 1000;
    s.alignment = TextAnchor::MiddleCenter;
    auto layout = LayoutText(*fonts, "一\n二三", s);
    ASSERT_EQ(layout.lines.size(), 2u);
    // Centred lines: equal margins left and right.
    const auto& second = layout.lines[1];
    EXPECT_NEAR(second.pieces.front().x, (300 - second.width) / 2, 1.0f);
    EXPECT_NEAR(layout.bounds.y, (1000 - layout.height) / 2, 1.0f);

    s.alignment = TextAnchor::UpperLeft;
    s.height = layout.lines[0].height + 1;  // room for one line
    EXPECT_EQ(LayoutText(*fonts, "一\n二三", s).lines.size(), 1u);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(LayoutText(*fonts, "一\n二三", s).lines.size(), 2u);
}

TEST_F(TextLayoutTest, TextCutByTheBoxEndsWithAnEllipsisBetweenCharacters) {
    TextSettings s;
    s.fontSize = 24;
    s.width = Width("恭喜获得十元现金") + 1;
    s.height = 30;  // one line
    auto one = LayoutText(*fonts, "恭喜获得十元现金红包，请明天再来", s);
    EXPECT_TRUE(one.truncated);
    EXPECT_EQ(Lines(one), (std::vector<std::string>{"恭喜获得十元现…"}));
    EXPECT_LE(one.width, s.width);

    // Several lines: the last that fits takes the rest of its paragraph as far as it goes.
    s.height = 60;
    auto two = LayoutText(*fonts, "恭喜获得十元现金红包，请明天再来领取奖励", s);
    EXPECT_EQ(Lines(two), (std::vector<std::string>{"恭喜获得十元现金", "红包，请明天再…"}));

    // A family emoji is one character of five code points: it is kept whole or left out.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string families;
    for (int i = 0; i < 12; ++i) families += family;
    s.width = Width("abcdefgh");
    s.height = 30;
    auto cut = Lines(LayoutText(*fonts, families, s));
    ASSERT_EQ(cut.size(), 1u);
    std::string kept = cut[0].substr(0, cut[0].size() - std::string("…").size());
    EXPECT_EQ(kept.size() % family.size(), 0u) << kept.size();
    EXPECT_EQ(cut[0].substr(kept.size()), "…");

    // Text that fits is never marked.
    s.width = 600;
    EXPECT_FALSE(LayoutText(*fonts, "恭喜获得", s).truncated);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFitsAndStopsAtTheMinimum) {
    TextSettings s;
    s.fontSize = 40;
    s.width = 200;
    s.height = 70;
    s.bestFit = true;
    s.bestFitMinSize = 12;
    const char* text = "今日的红包已经领完啦，明天再来吧！";
    auto fitted = LayoutText(*fonts, text, s);
    EXPECT_LT(fitted.fontSize, 40);
    EXPECT_GT(fitted.fontSize, 12);
    EXPECT_FALSE(fitted.truncated);
    EXPECT_LE(fitted.height, s.height);
    EXPECT_LE(fitted.width, s.width);
    TextSettings larger = s;
    larger.bestFit = false;
    larger.fontSize = fitted.fontSize + 1;
    EXPECT_TRUE(LayoutText(*fonts, text, larger).truncated) << "one size up no longer fits";

    // A word is not cut while a smaller size keeps it whole.
    s.height = 200;
    auto word = LayoutText(*fonts, "supercalifragilistic", s);
    EXPECT_EQ(Lines(word).size(), 1u);
    EXPECT_LE(word.width, s.width);

    // Too long even at the minimum: the minimum, cut with an ellipsis.
    s.height = 20;
    auto tooLong = LayoutText(*fonts, "今日的红包已经领完啦，明天再来吧！今日的红包已经领完啦", s);
    EXPECT_EQ(tooLong.fontSize, 12);
    EXPECT_TRUE(tooLong.truncated);

    // Without best fit the asked size stays.
    s.bestFit = false;
    EXPECT_EQ(LayoutText(*fonts, text, s).fontSize, 40);
}

TEST_F(TextLayoutTest, RichTextSizeChangesTheLineHeight) {
    TextSettings s;
    s.fontSize = 20;
    float plain = LayoutText(*fonts, "恭喜获得", s).height;
    float big = LayoutText(*fonts, "恭喜<size=40>获得</size>", s).height;
    EXPECT_GT(big, plain * 1.5f);
}

TEST_F(TextLayoutTest, CacheRebuildsOnlyWhenSomethingChanged) {
    TextCache cache;
    TextSettings s;
    EXPECT_TRUE(cache.Update(*fonts, nullptr, "当前奶牛3只", s));
    EXPECT_FALSE(cache.Update(*fonts, nullptr, "当前奶牛3只", s));
    EXPECT_TRUE(cache.Update(*fonts, nullptr, "当前奶牛4只", s));
    s.fontSize = 30;
    EXPECT_TRUE(cache.Update(*fonts, nullptr, "当前奶牛4只", s));
    EXPECT_EQ(cache.Rebuilds(), 3);
}

}  // namespace
}  // namespace engine
