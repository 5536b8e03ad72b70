/*
 * Checks LineBreaker against Unicode's line-breaking data and against short handwritten strings.
 * ReadCases turns a data line into code points, expected breaks and class names, and the first
 * test compares them index by index with what LineBreakOpportunities reports. Code points and
 * classes come from different halves of the line, so a case is compared only when both counts
 * agree. If the data file is not installed, the first test fails and the others still run.
 */
#include "engine/render/LineBreaker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Unicode's own line-breaking test data (Debian's unicode-data package).
constexpr const char* kLineBreakTest = "/usr/share/unicode/auxiliary/LineBreakTest.txt";

struct Case {
    std::u32string text;
    std::vector<bool> breakBefore;  // per code point, as the data expects
    std::vector<std::string> classes;
    std::string line;
};

// The classes that Chinese text, its punctuation and Latin words and numbers are made of.
const std::set<std::string> kChineseLatinAndPunctuation = {"ID", "CL", "CP", "OP", "EX", "NS", "QU", "IS",
                                                           "AL", "NU", "SP", "BA", "BB", "B2", "HY", "PO",
                                                           "PR", "IN", "GL", "WJ", "ZW", "CM"};

std::vector<Case> ReadCases() {
    std::ifstream file(kLineBreakTest);
    EXPECT_TRUE(file) << kLineBreakTest << " is missing: scripts/setup installs the unicode-data package";
    std::vector<Case> cases;
    // The capture keeps the first two characters of a class and drops a suffix, so (CM1_CM) gives
    // CM. A suffix with a lower-case letter does not match, which leaves the case short of a
    // class.
    std::regex classPattern(R"(\(([A-Z][A-Z0-9])[A-Z0-9_]*\))");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t hash = line.find('#');
        // A line without a hash gets no classes, and substr(0, npos) below then reads all of it as
        // data.
        std::string comment = hash == std::string::npos ? "" : line.substr(hash);
        Case c;
        c.line = line;
        for (std::sregex_iterator it(comment.begin(), comment.end(), classPattern), end; it != end; ++it) {
            c.classes.push_back((*it)[1]);
        }
        std::istringstream in(line.substr(0, hash));
        std::string token;
        bool pendingBreak = false;
        while (in >> token) {
            if (token == "÷" || token == "×") {
                pendingBreak = token == "÷";
            } else {
                c.text.push_back(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
                // A sign applies to the code point after it, so "× 0041 ÷ 4E00 ÷" gives false,
                // true, and the closing sign is never used. The size test keeps the first entry
                // false whatever sign precedes it.
                c.breakBefore.push_back(c.text.size() > 1 && pendingBreak);
            }
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

bool AllIn(const std::vector<std::string>& classes, const std::set<std::string>& allowed) {
    for (const auto& c : classes) {
        if (!allowed.count(c)) return false;
    }
    // An empty list counts as no match, so a case without class names is left out.
    return !classes.empty();
}

TEST(LineBreaker, AgreesWithUnicodeTestDataOnChineseLatinAndPunctuation) {
    std::vector<Case> cases = ReadCases();
    // Without this floor an empty or cut-off data file would leave the loop below with little or
    // nothing to compare.
    ASSERT_GT(cases.size(), 5000u);
    LineBreaker& breaker = LineBreaker::ForThisThread();
    int checked = 0;
    int tolerated = 0;
    std::vector<bool> got;
    for (const Case& c : cases) {
        if (!AllIn(c.classes, kChineseLatinAndPunctuation) || c.classes.size() != c.text.size()) continue;
        ++checked;
        breaker.LineBreakOpportunities(c.text, got);
        for (size_t i = 1; i < c.text.size(); ++i) {
            if (got[i] == c.breakBefore[i]) continue;
            // ICU reads a number as possibly starting with "." or "-": it keeps "IS × NU"
            // and "HY × AL" together (".5", "-#") and lets a line break before " .35",
            // where the data's form of the number rule breaks "a.÷2" and keeps " ×.35".
            const std::string& before = c.classes[i - 1];
            const std::string& after = c.classes[i];
            // Steps back over combining marks to the class they follow: for IS CM NU at i = 2, k
            // goes from 1 to 0 and finds IS.
            size_t k = i - 1;
            while (k > 0 && c.classes[k] == "CM") --k;
            // got[i] fixes the direction of each tolerated difference, so the opposite one still
            // fails. The last arm also looks one class ahead: SP IS NU is tolerated, SP IS AL is
            // not.
            bool numberStart =
                (c.classes[k] == "IS" && after == "NU" && !got[i]) ||
                (c.classes[k] == "HY" && after == "AL" && !got[i]) ||
                (before == "SP" && after == "IS" && i + 1 < c.text.size() && c.classes[i + 1] == "NU" && got[i]);
            if (numberStart) {
                ++tolerated;
                continue;
            }
            ADD_FAILURE() << "break before code point " << i << " (" << before << " " << after << ") is "
                          << (got[i] ? "allowed" : "forbidden") << ": " << c.line;
        }
    }
    // These bounds catch a class filter that drops nearly everything and a tolerance that starts
    // to hide real differences.
    EXPECT_GT(checked, 2000);
    EXPECT_LT(tolerated, 20);
}

TEST(LineBreaker, CharacterStartsKeepCombiningMarksAndEmojiSequencesWhole) {
    std::vector<bool> starts;
    // e + combining acute, a family emoji joined by ZWJ, then a Han character.
    std::u32string text = U"e\u0301\U0001F468\u200D\U0001F469\u4E2D";
    LineBreaker::ForThisThread().CharacterStarts(text, starts);
    // Six code points form three characters, starting at 0, 2 and 5; the second emoji, at 4,
    // belongs to the one before the joiner.
    EXPECT_EQ(starts, (std::vector<bool>{true, false, true, false, false, true}));
}

TEST(LineBreaker, NamesClosingAndOpeningMarks) {
    // The u32string leaves out the literal's terminating null, which a loop over the bare array
    // would also test.
    for (char32_t c : std::u32string(U"，。、！？：；）》」”』…")) {
        EXPECT_TRUE(LineBreaker::IsClosingMark(c)) << static_cast<unsigned>(c);
        EXPECT_FALSE(LineBreaker::IsOpeningMark(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : std::u32string(U"（《「“『")) {
        EXPECT_TRUE(LineBreaker::IsOpeningMark(c)) << static_cast<unsigned>(c);
        EXPECT_FALSE(LineBreaker::IsClosingMark(c)) << static_cast<unsigned>(c);
    }
    for (char32_t c : std::u32string(U"中a5 ")) EXPECT_FALSE(LineBreaker::IsClosingMark(c));
}

}  // namespace
}  // namespace engine
