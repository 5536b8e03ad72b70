#include <gtest/gtest.h>

#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

namespace engine {
namespace {

// A tab bar of three toggles in one group that does not allow switching off, built inactive
// the way a page template is loaded, with `on` telling which toggles start on.
class TabBar : public test::UIFixture {
protected:
    void Build(std::vector<bool> on) {
        canvas = MakeCanvas("Canvas");
        bar = MakeRect("Tabs", *canvas, {0, 0}, {720, 100});
        bar->SetActive(false);
        group = bar->AddComponent<ToggleGroup>();
        for (size_t i = 0; i < on.size(); ++i) {
            auto image = MakeImage("Tab" + std::to_string(i), *bar, {-200.0f + 200 * i, 0}, {150, 80});
            auto toggle = image->GetGameObject().AddComponent<Toggle>();
            toggle->SetIsOnWithoutNotify(on[i]);
            toggle->SetGroup(group.get());
            tabs.push_back(toggle);
        }
        bar->SetActive(true);
        app.RunFrames(1);
    }

    int OnCount() const {
        int count = 0;
        for (const auto& tab : tabs) count += tab->IsOn() ? 1 : 0;
        return count;
    }

    std::shared_ptr<GameObject> canvas;
    std::shared_ptr<GameObject> bar;
    std::shared_ptr<ToggleGroup> group;
    std::vector<std::shared_ptr<Toggle>> tabs;
};

TEST_F(TabBar, ATemplateWithTwoTabsOnKeepsOne) {
    Build({true, false, true});
    EXPECT_EQ(OnCount(), 1);
    EXPECT_EQ(group->ActiveToggles().size(), 1u);
}

TEST_F(TabBar, ATemplateWithNoTabOnTurnsTheFirstOn) {
    Build({false, false, false});
    EXPECT_TRUE(tabs[0]->IsOn());
    EXPECT_EQ(OnCount(), 1);
}

TEST_F(TabBar, ATabEnabledWhileOnTakesOverFromTheOneThatWasOn) {
    Build({true, false, false});
    tabs[2]->GetGameObject().SetActive(false);
    tabs[2]->SetIsOnWithoutNotify(true);  // not in the group while inactive
    std::vector<std::pair<int, bool>> changes;
    for (int i = 0; i < 3; ++i) tabs[i]->onValueChanged.Add([&, i](bool on) { changes.emplace_back(i, on); });
    tabs[2]->GetGameObject().SetActive(true);
    app.RunFrames(1);
    EXPECT_FALSE(tabs[0]->IsOn());
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{0, false}}));
    // The one that is on cannot be switched off, by a tap or from code.
    Tap({360 + 200, 640});
    tabs[2]->SetIsOn(false);
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_EQ(OnCount(), 1);
}

}  // namespace
}  // namespace engine
