// The home screen's committed art: every picture the scene names exists at the size it is
// laid out for and matches its SVG source's declared size; the skeletons have the clips the
// game plays by name, with blossom and fruit shown by different clips; the effects and the
// treasure box's loop read and name pictures that exist; each young tree stage of the home
// scene shows its picture and takes taps where that picture is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleSimulation.h"
#include "engine/anim/Skeleton.h"
#include "engine/input/HitShapes.h"
#include "engine/json/Json.h"
#include "engine/net/Picture.h"

namespace {

namespace fs = std::filesystem;

// Root of the source tree, fixed when the tests are compiled, so the committed files are found
// whatever the working directory is.
const fs::path kSource = ORCHARD_SOURCE_DIR;
// Prefix of the picture addresses found in the data files. The paths written in these tests leave
// it out and have it added before loading.
constexpr std::string_view kAddressRoot = "Assets/Orchard/";

// Opens in binary mode because PNG files come through here as well as text, and newline
// translation would damage them. A missing file throws with its path, which fails the running test
// instead of passing on an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An address keeps its full prefix on disk: Assets/Orchard/Game/Cow/cow.json is read from
// assets/addressable/Assets/Orchard/Game/Cow/cow.json. It must be relative, since joining an
// absolute path would discard the source root.
fs::path AssetFile(std::string_view address) {
    return kSource / "assets/addressable" / std::string(address);
}

engine::Picture LoadPicture(std::string_view address) {
    return engine::DecodePicture(ReadFile(AssetFile(address)));
}

// One row of the table below. The size has to hold for both the PNG and the SVG it comes from, so
// resizing a picture means changing all three together.
struct PictureSize {
    const char* path;  // below Assets/Orchard/
    int width;
    int height;
};

// The sizes the scene lays the pictures out at (one picture pixel per reference unit).
const PictureSize kPictures[] = {
    {"Game/Textures/home_bg.png", 1080, 1920},
    {"Game/Textures/land.png", 200, 130},
    {"Game/Textures/add_cow.png", 96, 96},
    {"Game/Cow/cow_body.png", 150, 96},
    {"Game/Cow/cow_head.png", 84, 80},
    {"Game/Cow/cow_head_blink.png", 84, 80},
    {"Game/Cow/cow_leg.png", 24, 48},
    {"Game/Cow/cow_tail.png", 20, 64},
    {"Game/Cow/cow_grass.png", 40, 26},
    {"Game/Tree/tree_stage0.png", 140, 160},
    {"Game/Tree/tree_stage1.png", 220, 280},
    {"Game/Tree/tree_stage2.png", 320, 420},
    {"Game/Tree/tree_trunk.png", 150, 300},
    {"Game/Tree/tree_crown.png", 520, 420},
    {"Game/Tree/tree_blossoms.png", 460, 360},
    {"Game/Tree/tree_fruits.png", 460, 360},
    {"Game/Tree/tree_shadow.png", 300, 60},
    {"Game/Textures/watering_plate.png", 180, 180},
    {"Game/Textures/kettle.png", 180, 160},
    {"Game/Textures/water_pill.png", 120, 52},
    {"Game/Textures/ad_badge.png", 72, 52},
    {"Game/Textures/add_water.png", 72, 72},
    {"Game/Textures/water_drop.png", 120, 150},
    {"Game/Effects/water_bit.png", 24, 24},
    {"Game/Effects/sparkle.png", 48, 48},
    {"Game/Effects/leaf.png", 36, 36},
    {"Game/Textures/treasure_box.png", 150, 130},
    {"Game/Textures/treasure_box_glint.png", 150, 130},
    {"Game/Textures/tip_bubble.png", 96, 60},
    {"Game/Textures/tip_tail.png", 32, 20},
    {"Game/Textures/progress_track.png", 100, 80},
    {"Game/Textures/progress_fill.png", 80, 66},
    {"Game/Textures/progress_fruit.png", 88, 88},
    {"Game/Textures/Buttons/audio_on.png", 80, 80},
    {"Game/Textures/Buttons/audio_off.png", 80, 80},
    {"Game/Textures/Buttons/wheel.png", 112, 112},
    {"Game/Textures/Buttons/exchange.png", 112, 112},
    {"Game/Textures/Buttons/mepage_ring.png", 104, 104},
    {"Game/Textures/Buttons/archieve.png", 112, 112},
    {"Game/Textures/Buttons/rank.png", 112, 112},
    {"Game/Textures/Buttons/dailyreward.png", 112, 112},
    {"Game/Textures/Buttons/signin.png", 112, 112},
    {"Game/Textures/Buttons/share.png", 112, 112},
    {"Game/Textures/Buttons/collection.png", 112, 112},
    {"Game/Textures/red_dot.png", 32, 32},
    {"Game/Textures/chip_today.png", 140, 150},
    {"Game/Textures/chip_tomorrow.png", 140, 150},
    {"Game/Textures/treeage_board.png", 220, 120},
    {"Game/Textures/header_pill.png", 96, 64},
    {"Game/Textures/icon_cash_small.png", 56, 56},
    {"Game/Textures/icon_fruit_small.png", 56, 56},
    {"Game/Textures/info_panel.png", 64, 64},
};

// The width and height an SVG declares on its root element.
std::pair<int, int> SvgSize(const fs::path& svg) {
    // Kept in a named variable because the match results point into this text and are read after
    // the searches.
    const std::string text = ReadFile(svg);
    std::smatch width, height;
    // [^>]* keeps the search inside the opening svg tag, and the \s before the name stops an
    // attribute such as stroke-width from matching. Separate patterns let the two attributes come
    // in either order. Only whole numbers match: width="200" gives 200, while "200px" or "12.5"
    // counts as undeclared and throws.
    const std::regex widthAttribute(R"re(<svg[^>]*\swidth="(\d+)")re");
    const std::regex heightAttribute(R"re(<svg[^>]*\sheight="(\d+)")re");
    if (!std::regex_search(text, width, widthAttribute) || !std::regex_search(text, height, heightAttribute))
        throw std::runtime_error(svg.string() + " declares no width and height");
    return {std::stoi(width[1]), std::stoi(height[1])};
}

// Compares three sizes for every row: the table's, the decoded PNG's and the one the SVG declares.
// A PNG that differs from the table fails the first two checks, and an SVG changed without a new
// PNG and table row fails the last.
TEST(HomeArt, EveryPictureHasItsLaidOutSizeAndItsSvgSource) {
    for (const auto& [path, width, height] : kPictures) {
        SCOPED_TRACE(path);
        const std::string address = std::string(kAddressRoot) + path;
        const engine::Picture picture = LoadPicture(address);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        // The sources mirror the addressable tree under art, so the same address with its
        // extension swapped leads from the PNG to its SVG.
        fs::path svg = kSource / "art/addressable" / address;
        svg.replace_extension(".svg");
        // Stops here when the source is absent, because SvgSize would throw on a file it can't
        // open.
        ASSERT_TRUE(fs::exists(svg)) << "the picture is rasterised from " << svg;
        EXPECT_EQ(SvgSize(svg), std::make_pair(width, height)) << "the PNG is stale: run the orchard-art target";
    }
}

// Shared by the skeleton, effect and clip tests. It checks the prefix and the file's presence
// without decoding the picture, and it goes on after a bad address so that one run lists them all.
// An empty list passes, so a caller that needs at least one picture must check that itself.
void ExpectPicturesExist(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses) {
        EXPECT_TRUE(address.starts_with(kAddressRoot)) << address;
        EXPECT_TRUE(fs::exists(AssetFile(address))) << address;
    }
}

// Takes a path without the address root, unlike AssetFile, which wants the whole address.
std::shared_ptr<engine::SkeletonData> LoadSkeleton(std::string_view path) {
    return engine::SkeletonData::FromJsonText(ReadFile(AssetFile(std::string(kAddressRoot) + std::string(path))));
}

TEST(HomeArt, SkeletonsHaveTheClipsTheGamePlaysAndTheirPictures) {
    // Clips are looked up by name, so a clip renamed in the skeleton file shows up here as a null
    // animation.
    const struct {
        const char* path;
        std::vector<std::string> clips;
    } skeletons[] = {
        {"Game/Cow/cow.json", {"idle", "eat"}},
        {"Game/Tree/tree.json", {"idle", "kaihua", "kaihua2", "guozi"}},
    };
    for (const auto& [path, clips] : skeletons) {
        SCOPED_TRACE(path);
        const auto skeleton = LoadSkeleton(path);
        for (const std::string& clip : clips) {
            const engine::SkeletonAnimationData* animation = skeleton->FindAnimation(clip);
            // Must stop the test, since the next line reads the duration through this pointer.
            ASSERT_NE(animation, nullptr) << clip;
            EXPECT_GT(animation->duration, 0) << clip;
        }
        ExpectPicturesExist(skeleton->PictureNames());
    }
}

// The alpha of a slot after a clip has played for `time` seconds.
float SlotAlpha(const std::shared_ptr<engine::SkeletonData>& skeleton, const char* clip, double time,
                const char* slot) {
    // A new pose is set to the setup pose before the clip is applied, so a slot the clip doesn't
    // animate reports its setup colour and no case is influenced by the one before it. The clip
    // must exist, as the result of FindAnimation is used unchecked.
    engine::SkeletonPose pose(skeleton);
    pose.SetToSetupPose();
    pose.Apply(*skeleton->FindAnimation(clip), time);
    return pose.Slots()[skeleton->SlotIndex(slot)].color[3];
}

TEST(HomeArt, TheTreeShowsBlossomOrFruitOnlyInTheirOwnClips) {
    const auto tree = LoadSkeleton("Game/Tree/tree.json");
    // SlotAlpha uses these indices directly on the slot list, so a missing slot has to end the
    // test before any case runs.
    ASSERT_GE(tree->SlotIndex("blossoms"), 0);
    ASSERT_GE(tree->SlotIndex("fruits"), 0);
    // clip, time, blossoms' alpha, fruits' alpha
    const std::tuple<const char*, double, float, float> cases[] = {
        {"idle", 1.0, 0, 0},    {"kaihua", 0.0, 0, 0},  {"kaihua", 2.5, 1, 0},
        {"kaihua2", 0.0, 1, 0}, {"kaihua2", 1.3, 1, 0}, {"guozi", 0.7, 0, 1},
    };
    // The blossoms go from alpha 0 at the start of kaihua to 1 by 2.5 seconds, and kaihua2 has
    // them at 1 from its first moment, so passing from one clip to the other shows no jump. The
    // checks want full 0 or 1, so a half-faded slot fails.
    for (const auto& [clip, time, blossoms, fruits] : cases) {
        SCOPED_TRACE(std::string(clip) + " at " + std::to_string(time));
        EXPECT_FLOAT_EQ(SlotAlpha(tree, clip, time, "blossoms"), blossoms);
        EXPECT_FLOAT_EQ(SlotAlpha(tree, clip, time, "fruits"), fruits);
    }
}

TEST(HomeArt, EffectsAndTheTreasureLoopReadAndNameExistingPictures) {
    for (const char* path : {"Game/Effects/shower.json", "Game/Effects/levelup.json",
                             "Game/Effects/levelup_leaves.json", "Game/Effects/watering.json"}) {
        SCOPED_TRACE(path);
        const auto settings = engine::ParticleSettings::FromJson(
            engine::ParseJson(ReadFile(AssetFile(std::string(kAddressRoot) + path))));
        // An effect names a single sprite, wrapped in a list here to go through the same checks as
        // the skeleton pictures.
        ExpectPicturesExist({settings.sprite});
    }
    const auto clip = engine::AnimationClip::FromJsonText(
        ReadFile(AssetFile(std::string(kAddressRoot) + "Game/Anims/treasure_loop.json")));
    // The name comes from inside the file and not from its file name, and it is the name the clip
    // is played by.
    EXPECT_EQ(clip->Name(), "treasure_loop");
    EXPECT_EQ(clip->Wrap(), engine::WrapMode::Loop);
    // Records that a sprite curve was found. Without it, a clip that had lost its sprite curve
    // would run through the loop with no check made and still pass.
    bool hasSprites = false;
    for (const engine::AnimationCurve& curve : clip->Curves()) {
        if (curve.property != engine::AnimProperty::Sprite) continue;
        hasSprites = true;
        ExpectPicturesExist(curve.sprites);
    }
    EXPECT_TRUE(hasSprites) << "the loop glints by showing a second picture";
}

// The scene object at a path of names below the scene's root objects.
const engine::Json& SceneObject(const engine::Json& scene, std::string_view path) {
    // Walks down one name at a time. For "TreeRoot/Tree/0", 15 characters long, the slashes at 8
    // and 13 give TreeRoot and Tree; then find returns npos, which min turns into 15, giving 0,
    // and start becomes 16 and ends the loop. The result refers into the scene, so the scene must
    // outlive it.
    const engine::Json* children = &scene.at("objects");
    const engine::Json* found = nullptr;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, slash - start);
        found = nullptr;
        for (const engine::Json& child : *children) {
            // Siblings may share a name; the first in file order wins.
            if (child.at("name").get<std::string>() == name) {
                found = &child;
                break;
            }
        }
        if (!found) throw std::runtime_error("the scene has no object " + std::string(path));
        children = found->contains("children") ? &found->at("children") : nullptr;
        start = slash + 1;
        // Throws only when more of the path remains, so a childless object is fine as the last
        // name. This also keeps children from being null when the loop comes round again.
        if (start <= path.size() && !children) throw std::runtime_error("no children below " + std::string(name));
    }
    return *found;
}

// Returns the first component of the type, or null when the object has no component list or none
// of that type. The pointer refers into the object passed in, so it lives only as long as the
// parsed scene.
const engine::Json* Component(const engine::Json& object, std::string_view type) {
    if (!object.contains("components")) return nullptr;
    for (const engine::Json& component : object.at("components"))
        if (component.at("$type").get<std::string>() == type) return &component;
    return nullptr;
}

TEST(HomeArt, EachYoungStageOfTheSceneTakesTapsWhereItIsDrawn) {
    const engine::Json scene = engine::ParseJson(ReadFile(kSource / "assets/addressable/Scenes/GameScene.scene"));
    const char* stagePictures[] = {"Game/Tree/tree_stage0.png", "Game/Tree/tree_stage1.png",
                                   "Game/Tree/tree_stage2.png"};
    // The stage number serves both as the child's name under TreeRoot/Tree and as the index of its
    // picture.
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const engine::Json& object = SceneObject(scene, "TreeRoot/Tree/" + std::to_string(stage));
        const engine::Json* renderer = Component(object, "SpriteRenderer");
        const engine::Json* area = Component(object, "PolygonHitArea2D");
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(area, nullptr);
        const std::string picturePath = std::string(kAddressRoot) + stagePictures[stage];
        EXPECT_EQ(renderer->at("sprite").get<std::string>(), picturePath);
        std::vector<engine::Vec2> points;
        for (const engine::Json& point : area->at("points"))
            points.push_back({point.at(0).get<float>(), point.at(1).get<float>()});
        // Fewer than three points enclose no area, so no pixel could count as inside.
        ASSERT_GE(points.size(), 3u);

        // The sprite and the hit area sit on the same object and so share its local space, which
        // lets the outline be tested against pixel positions directly. In the 140 x 160 picture of
        // stage 0, the top left pixel has its centre at (-0.695, 0.795).
        const engine::Picture picture = LoadPicture(picturePath);
        int drawn = 0, inside = 0, drawnInside = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Pixel centre in world units from the sprite's centre pivot (100 pixels a unit, y up).
                const engine::Vec2 p{(x + 0.5f - picture.width / 2.0f) / 100, (picture.height / 2.0f - y - 0.5f) / 100};
                // The low byte of a pixel is its alpha. Only pixels at least half opaque count as
                // drawn, which leaves out faint edges.
                const bool isDrawn = (picture.PixelAt(x, y) & 0xFF) >= 128;
                const bool isInside = engine::PolygonContains(points, p);
                drawn += isDrawn;
                inside += isInside;
                drawnInside += isDrawn && isInside;
            }
        }
        // Both counts are divisors below, so neither may be zero.
        ASSERT_GT(drawn, 0);
        ASSERT_GT(inside, 0);
        // Nearly all of the drawing takes a tap, and little of the outline is empty grass.
        EXPECT_GE(double(drawnInside) / drawn, 0.9);
        EXPECT_GE(double(drawnInside) / inside, 0.65);
    }
    // The grown tree is drawn by a skeleton on its TreeAnim child, so there is no single picture
    // to measure the outline against. The test checks that the hit area is there and that the
    // skeleton is the file whose clips are tested above.
    const engine::Json& grown = SceneObject(scene, "TreeRoot/Tree/3");
    EXPECT_NE(Component(grown, "PolygonHitArea2D"), nullptr);
    const engine::Json* skeleton = Component(SceneObject(scene, "TreeRoot/Tree/3/TreeAnim"), "SkeletonAnimation");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->at("skeletonData").get<std::string>(), std::string(kAddressRoot) + "Game/Tree/tree.json");
}

}  // namespace
