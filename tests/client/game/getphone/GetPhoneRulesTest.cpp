// The collect-phone page's rules that need no server: the piece bars, the highlight walk's
// step times, and how prizes are labelled and announced.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/game/getphone/Content2.h"
#include "client/game/getphone/PieceBar.h"

namespace {

// Fixed tables of inputs are run through the static functions of PieceBar and Content2, with no
// client or server started. The bar cases turn a piece count into a width and a caption. The walk
// is rebuilt by feeding each wait back into NextStepTime, and the prize cases compare the look and
// the toast for one type and count.
TEST(GetPhoneRules, PieceBarsFillTheirShareOfAHundredAndHideWhenEmpty) {
    struct Case {
        int pieces;
        float width;
        const char* text;
    };
    // The width stops at 306 from 100 pieces on, while the text keeps the real count, as in "150 /
    // 100". Zero pieces gives a negative width, -30.6.
    for (const Case c :
         {Case{0, -30.6f, "0 / 100"}, Case{1, 3.06f, "1 / 100"}, Case{50, 153.0f, "50 / 100"},
          Case{99, 302.94f, "99 / 100"}, Case{100, 306.0f, "100 / 100"}, Case{150, 306.0f, "150 / 100"}}) {
        EXPECT_NEAR(PieceBar::Share(c.pieces) * PieceBar::kFullWidth, c.width, 1e-3) << c.pieces;
        EXPECT_EQ(PieceBar::Text(c.pieces), c.text);
    }
}

// The waits of a whole walk that ends at `end`: step k waits times[k].
std::vector<float> WalkTimes(int end) {
    // NextStepTime works from the wait before it, so the walk has to be built in order from the
    // first. The result holds end + 1 waits.
    std::vector<float> times{Content2::kFirstStepSeconds};
    for (int index = 0; index < end; ++index) times.push_back(Content2::NextStepTime(times.back(), index, end));
    return times;
}

TEST(GetPhoneRules, TheWalkSpeedsUpForTenStepsAndSlowsOverTheLastSix) {
    // The 43 waits checked below put end at 42, so kLaps is 40 and must be whole rounds of the
    // slots for the walk to stop on index 2.
    const int end = 2 + Content2::kLaps;  // the prize in the third slot
    const std::vector<float> times = WalkTimes(end);
    ASSERT_EQ(times.size(), 43u) << "43 steps light the third slot last";
    EXPECT_EQ(end % Content2::kSlots, 2);
    const std::vector<float> expected{0.3f, 0.27f, 0.24f, 0.21f, 0.18f, 0.15f, 0.12f, 0.09f, 0.06f, 0.03f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(times[i], expected[i], 1e-5) << "step " << i;
    // After ten steps the wait stays at its shortest. The range includes end - 6, which is step
    // 36, the last fast one.
    for (int i = 10; i <= end - 6; ++i) EXPECT_NEAR(times[static_cast<size_t>(i)], 0.03f, 1e-5) << "step " << i;
    const std::vector<float> last{0.08f, 0.13f, 0.18f, 0.23f, 0.28f, 0.33f};
    for (size_t i = 0; i < last.size(); ++i) {
        // The slow part starts at index 43 - 6 = 37 and adds 0.05 a step: 0.03 + 0.05 = 0.08, up
        // to 0.33 at step 42.
        EXPECT_NEAR(times[times.size() - last.size() + i], last[i], 1e-5) << "step " << end - 5 + static_cast<int>(i);
    }
}

TEST(GetPhoneRules, PrizesAreLabelledAndAnnouncedByKind) {
    struct Case {
        int type;
        int reward;
        const char* label;
        const char* icon;
        float scale;
        const char* toast;
    };
    for (const Case c : {Case{2, 10, "牛奶*10", "GetPhone/Texture/anpple.png", 1.0f, "恭喜获得牛奶10个"},
                         Case{6, 5, "红包碎片*5", "GetPhone/Texture/Icon_hb.png", 1.0f, "恭喜获得红包碎片5个"},
                         Case{7, 2, "手机碎片*2", "GetPhone/Texture/Icon_mate40.png", 0.4f, "恭喜获得手机碎片2个"},
                         Case{9, 1, "", "", 1.0f, ""}}) {
        // Type 9 stands for a kind the page does not know: it gets empty texts and the normal
        // scale.
        const auto look = Content2::LookOf(WheelRewards{1, c.type, c.reward});
        EXPECT_EQ(look.label, c.label) << c.type;
        EXPECT_EQ(look.icon, c.icon) << c.type;
        EXPECT_FLOAT_EQ(look.scale, c.scale) << c.type;
        EXPECT_EQ(Content2::PrizeToast(c.type, c.reward), c.toast) << c.type;
    }
}

}  // namespace
