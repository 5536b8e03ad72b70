// Every committed page template, and the start scene, laid out at the reference screen size
// the way a player sees it: no line of any label starts with a closing mark ("，", "。",
// "》", "”") or ends with an opening one ("《", "“").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/framework/UIManager.h"
#include "client/startup/ClientHost.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/FrameWait.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Taken from a build-time macro, so the templates are found without regard to the test's working
// directory.
const fs::path kAssets = fs::path(ORCHARD_SOURCE_DIR) / "assets";

// Returns paths relative to the root with forward slashes on any platform, so a file at
// root/a/b.prefab becomes "a/b.prefab", the form the loaders are given. The order is whatever the
// directory walk yields, and a missing root throws.
std::vector<std::string> Addresses(const fs::path& root, const std::string& extension) {
    std::vector<std::string> addresses;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            addresses.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    return addresses;
}

// Gives 0 for empty text, so an empty line is passed on as a character that is no punctuation
// mark.
char32_t First(const std::string& text) {
    size_t pos = 0;
    return text.empty() ? 0 : engine::DecodeUtf8(text, pos);
}

// Walks back over UTF-8 continuation bytes (10xxxxxx) and then one more to the lead byte. In "a“",
// bytes 61 E2 80 9C, start goes from 4 to 2 and then to 1, and decoding from there gives the
// opening quote. Empty text gives 0.
char32_t Last(const std::string& text) {
    size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) --start;
    return First(text.substr(start));
}

class PageTypesetting : public ::testing::Test {
protected:
    PageTypesetting() {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before ClientHost is given its path.
        std::ofstream(folder.Path() / "settings.json")
            << R"({"SERVER_URL": "http://127.0.0.1:9/dev", "SERVER_TIME_URL": "http://127.0.0.1:9/dev/v1/now",)"
            << R"( "SIGN_KEY": "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001", "AES_KEY": "a3skeya3skeya3skeya3skeya3skey01"})";
        ClientHostOptions options;
        options.mode = ClientMode::Headless;
        options.settingsFile = folder.Path() / "settings.json";
        options.dataFolder = folder.Path() / "data";
        options.assetsFolder = kAssets;
        host = std::make_unique<ClientHost>(options);
        // Called for its effect of bringing up the manager, which the tests then reach through
        // Require().
        UIManager::Instance();
        host->App().RunFrames(1);
    }

    // Lays out every label under `root` (its frames drawn) and reports each bad line.
    int CheckLabels(engine::GameObject& root, const std::string& where) {
        // Text is laid out as frames are drawn, so the cached lines read below exist only after
        // frames have run with the labels in place.
        host->App().RunFrames(2);
        int labels = 0;
        for (engine::Text* text : root.GetComponentsInChildren<engine::Text>(true)) {
            // Empty and inactive labels are neither checked nor counted; every other one must have
            // at least one line.
            if (text->GetText().empty() || !text->GetGameObject().ActiveInHierarchy()) continue;
            ++labels;
            const auto& lines = text->Cache().Layout().lines;
            EXPECT_FALSE(lines.empty()) << where << ": " << text->GetText() << " was never laid out";
            for (size_t i = 0; i < lines.size(); ++i) {
                // A line may consist of several pieces, and only the joined text shows its true
                // first and last characters.
                std::string line;
                for (const auto& piece : lines[i].pieces) line += piece.text;
                // Only the places where the text was broken are judged. Of three lines, the starts
                // of 2 and 3 and the ends of 1 and 2 are checked, since a mark at the very start
                // or end of a label is part of its wording.
                if (i > 0) {
                    EXPECT_FALSE(engine::LineBreaker::IsClosingMark(First(line)))
                        << where << ": line " << i + 1 << " starts with a closing mark: " << line;
                }
                if (i + 1 < lines.size()) {
                    EXPECT_FALSE(engine::LineBreaker::IsOpeningMark(Last(line)))
                        << where << ": line " << i + 1 << " ends with an opening mark: " << line;
                }
            }
        }
        return labels;
    }

    // Declared before the host, so it is destroyed after it and the host's settings and data
    // folder exist for as long as the host does.
    engine::testing::TempFolder folder;
    std::unique_ptr<ClientHost> host;
};

TEST_F(PageTypesetting, NoLabelOfAnyTemplateStartsALineWithAClosingMark) {
    engine::GameObject& canvas = UIManager::Require().GetCanvas(E_UILayer::Popup)->GetGameObject();
    int labels = 0;
    int templates = 0;
    for (const std::string& address : Addresses(kAssets / "addressable", ".prefab")) {
        auto source = engine::test::AwaitResult(host->App(), engine::LoadTemplateAsync(address));
        ASSERT_TRUE(source) << address;
        auto page = engine::Instantiate(*source, &canvas);
        labels += CheckLabels(*page, address);
        // Each page is removed before the next is loaded, so pages do not pile up under the
        // canvas.
        engine::Destroy(page.get());
        ++templates;
    }
    for (const std::string& path : Addresses(kAssets / "resources", ".prefab")) {
        // Built-in templates are addressed without the extension, so "a/b.prefab" is loaded as
        // "a/b".
        auto source = engine::LoadBuiltinTemplate(path.substr(0, path.size() - std::string(".prefab").size()));
        ASSERT_TRUE(source) << path;
        auto page = engine::Instantiate(*source, &canvas);
        labels += CheckLabels(*page, path);
        engine::Destroy(page.get());
        ++templates;
    }
    // Without a lower bound the test would pass on empty folders, having checked nothing.
    EXPECT_GE(templates, 9);
    EXPECT_GE(labels, 10) << "the templates' labels were found and laid out";
}

TEST_F(PageTypesetting, NoLabelOfTheStartSceneStartsALineWithAClosingMark) {
    host->Boot();
    // The first start: the loading page, with the privacy popup over it.
    ASSERT_TRUE(engine::test::RunUntilOnWallClock(host->App(), [] {
        auto& pages = UIManager::Require().Pages();
        auto popup = pages.find("UIPrivacyPopup");
        return popup != pages.end() && !popup->second.empty();
    }));
    int labels = 0;
    for (const auto& root : host->App().Scenes().ActiveScene().RootObjects()) {
        labels += CheckLabels(*root, host->App().Scenes().ActiveScene().Name());
    }
    // The popup canvas gets a pass of its own, so that the privacy text is checked under a name
    // that tells it from the scene's labels.
    labels += CheckLabels(UIManager::Require().GetCanvas(E_UILayer::Popup)->GetGameObject(), "StartScene popups");
    EXPECT_GE(labels, 3);
}

}  // namespace
