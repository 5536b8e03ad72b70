// Every committed page template laid out at the reference screen size the way a player sees
// it: no button sticks out of the picture of the panel it sits on by a sliver. A panel's
// picture may have a soft shadow or a transparent margin, so the panel is where its picture is
// fully opaque. A button meant to sit on the panel's edge (a close button on its corner) sticks
// out by a good part of itself, which reads as intended; a few pixels read as a slip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "client/framework/UIManager.h"
#include "client/startup/ClientHost.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/net/Picture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/FrameWait.h"
#include "tests/support/TempFolder.h"

namespace page_panels {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(ORCHARD_SOURCE_DIR) / "assets";

std::vector<std::string> Addresses(const fs::path& root) {
    std::vector<std::string> addresses;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".prefab") {
            addresses.push_back(entry.path().lexically_relative(root).generic_string());
        }
    }
    return addresses;
}

// The fully opaque extent of a picture along its middle row and column, in its pixels
// (left, top, right, bottom, right and bottom exclusive); nothing for a picture with no
// opaque middle.
std::optional<engine::RectF> OpaqueFrame(const engine::Picture& picture) {
    auto opaque = [&](int x, int y) { return (picture.PixelAt(x, y) & 0xff) == 0xff; };
    int midX = picture.width / 2;
    int midY = picture.height / 2;
    int top = 0, bottom = picture.height, left = 0, right = picture.width;
    while (top < picture.height && !opaque(midX, top)) ++top;
    while (bottom > top && !opaque(midX, bottom - 1)) --bottom;
    while (left < picture.width && !opaque(left, midY)) ++left;
    while (right > left && !opaque(right - 1, midY)) --right;
    if (top >= bottom || left >= right) return std::nullopt;
    return engine::RectF{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                         static_cast<float>(bottom - top)};
}

std::optional<engine::Picture> ReadPicture(const std::string& address) {
    std::ifstream file(kAssets / "addressable" / address, std::ios::binary);
    if (!file) return std::nullopt;
    std::stringstream bytes;
    bytes << file.rdbuf();
    return engine::DecodePicture(bytes.str());
}

class PagePanels : public ::testing::Test {
protected:
    PagePanels() {
        std::ofstream(folder.Path() / "settings.json")
            << R"({"SERVER_URL": "http://127.0.0.1:9/dev", "SERVER_TIME_URL": "http://127.0.0.1:9/dev/v1/now",)"
            << R"( "SIGN_KEY": "k3y5a1tk3y5a1tk3y5a1tk3y5a1t0001", "AES_KEY": "a3skeya3skeya3skeya3skeya3skey01"})";
        ClientHostOptions options;
        options.mode = ClientMode::Headless;
        options.settingsFile = folder.Path() / "settings.json";
        options.dataFolder = folder.Path() / "data";
        options.assetsFolder = kAssets;
        host = std::make_unique<ClientHost>(options);
        UIManager::Instance();
        host->App().RunFrames(1);
    }

    // The nearest ancestor of `object` whose picture is a committed file, with that picture.
    engine::Image* PanelOf(engine::GameObject& object) {
        for (engine::GameObject* parent = object.Parent(); parent; parent = parent->Parent()) {
            auto* image = parent->GetComponent<engine::Image>();
            if (image && image->sprite && fs::is_regular_file(kAssets / "addressable" / image->sprite->name)) {
                return image;
            }
        }
        return nullptr;
    }

    // Checks every active button under `root` against its panel; returns how many it checked.
    int CheckButtons(engine::GameObject& root, const std::string& where) {
        host->App().RunFrames(2);
        int checked = 0;
        for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(false)) {
            engine::GameObject& object = button->GetGameObject();
            engine::Image* panel = PanelOf(object);
            auto* buttonRect = dynamic_cast<engine::RectTransform*>(&object.GetTransform());
            if (!panel || !buttonRect || panel->type != engine::Image::Type::Simple || panel->preserveAspect) continue;
            auto picture = ReadPicture(panel->sprite->name);
            if (!picture) continue;
            auto frame = OpaqueFrame(*picture);
            if (!frame) continue;
            auto& panelRect = dynamic_cast<engine::RectTransform&>(panel->GetGameObject().GetTransform());
            engine::RectF onScreen = panelRect.ScreenRect();
            float sx = onScreen.w / static_cast<float>(picture->width);
            float sy = onScreen.h / static_cast<float>(picture->height);
            engine::RectF opaque{onScreen.x + frame->x * sx, onScreen.y + frame->y * sy, frame->w * sx, frame->h * sy};
            engine::RectF rect = buttonRect->ScreenRect();
            // How far each side sticks out, against a quarter of the button's size that way.
            auto sliver = [](float out, float size) { return out > 0.5f && out < size / 4; };
            bool slip = sliver(opaque.x - rect.x, rect.w) || sliver(rect.XMax() - opaque.XMax(), rect.w) ||
                        sliver(opaque.y - rect.y, rect.h) || sliver(rect.YMax() - opaque.YMax(), rect.h);
            EXPECT_FALSE(slip) << where << ": " << object.Name() << " at (" << rect.x << ", " << rect.y << ", "
                               << rect.XMax() << ", " << rect.YMax() << ") sticks out of "
                               << panel->GetGameObject().Name() << " at (" << opaque.x << ", " << opaque.y << ", "
                               << opaque.XMax() << ", " << opaque.YMax() << ")";
            ++checked;
        }
        return checked;
    }

    engine::testing::TempFolder folder;
    std::unique_ptr<ClientHost> host;
};

TEST_F(PagePanels, NoButtonOfAnyTemplateSticksOutOfItsPanel) {
    engine::GameObject& canvas = UIManager::Require().GetCanvas(E_UILayer::Popup)->GetGameObject();
    int checked = 0;
    for (const std::string& address : Addresses(kAssets / "addressable")) {
        auto source = engine::test::AwaitResult(host->App(), engine::LoadTemplateAsync(address));
        ASSERT_TRUE(source) << address;
        auto page = engine::Instantiate(*source, &canvas);
        checked += CheckButtons(*page, address);
        engine::Destroy(page.get());
    }
    EXPECT_GE(checked, 4) << "the templates' buttons on panels were found and checked";
}

}  // namespace
}  // namespace page_panels
