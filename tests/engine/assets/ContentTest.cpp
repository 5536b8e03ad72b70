/*
 * Writes JSON templates into the fixture's content folder, loads them by address and instantiates
 * them, then compares the live objects with the values in the text. Saving runs the same path
 * backwards: a live tree becomes JSON, which is loaded and saved again to show that nothing was
 * lost. The failure tests feed in broken documents and check the file, object path, field and
 * message of the reported problems. Files have to be written before the load that names them,
 * because a template's references to assets are resolved during that load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/assets/ContentFixture.h"
#include "tests/support/LogExpectations.h"

namespace engine::test {
namespace {

// Object references are paths from the template's root, leaving out the root's own name. That
// holds for nested components too: the Button on agreeButton names itself as "panel/agreeButton",
// not by a path relative to itself. The labels are listed in the opposite order to the tree, so a
// loader that collected them by walking the children would give the wrong order.
constexpr const char* kProbePopup = R"({
  "name": "ProbePopup",
  "transform": {"$type": "RectTransform", "sizeDelta": [600, 400]},
  "components": [
    {"$type": "ProbePage", "count": 7, "ratio": 0.25, "flag": true, "title": "每日签到", "kind": "Fancy",
     "size": [3, 4], "offset": [1, 2, 3], "tint": "#E8483B80", "tags": ["a", "b"],
     "panel": "panel", "agreeButton": "panel/agreeButton", "labels": ["panel/agreeButton/label", "panel/title"],
     "icon": "Textures/panel.png", "createAni": "Clips/open.json"},
    {"$type": "Animation", "speed": 2}
  ],
  "children": [
    {"name": "panel", "transform": {"$type": "RectTransform", "anchoredPosition": [0, 20], "sizeDelta": [500, 300]},
     "children": [
       {"name": "title", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Text", "text": "标题"}]},
       {"name": "agreeButton", "transform": {"$type": "RectTransform", "sizeDelta": [240, 88]},
        "components": [{"$type": "Image", "type": "Sliced"}, {"$type": "Button", "targetGraphic": "panel/agreeButton"}],
        "children": [{"name": "label", "transform": {"$type": "RectTransform"},
                      "components": [{"$type": "Text", "text": "同意", "fontSize": 32}]}]},
       {"name": "hidden", "active": false}
     ]}
  ]
})";

class Content : public ContentFixture {
protected:
    // Both files are written before a test body runs, because the popup names the clip by its
    // address and an address with no asset behind it is a load problem.
    Content() {
        Write("Pages/ProbePopup.prefab", kProbePopup);
        Write("Clips/open.json",
              R"({"curves": [{"property": "localScale.x", "keys": [{"t": 0, "v": 0}, {"t": 0.3, "v": 1}]}]})");
    }

    // The root itself must carry a ProbePage, since the pointer is dereferenced unchecked. The
    // result refers into the component, so the root has to stay alive while it is used.
    static ProbePage& Page(GameObject& root) { return *root.GetComponent<ProbePage>(); }
};

TEST_F(Content, TemplateFieldsOfEveryKindReachTheComponentsBeforeAwake) {
    auto popup = Instantiate(*Load("Pages/ProbePopup.prefab"));
    ProbePage& page = Page(*popup);
    EXPECT_EQ(page.count, 7);
    EXPECT_DOUBLE_EQ(page.ratio, 0.25);
    EXPECT_TRUE(page.flag);
    EXPECT_EQ(page.title, "每日签到");
    EXPECT_EQ(page.kind, ProbeKind::Fancy);
    EXPECT_EQ(page.size, Vector2(3, 4));
    EXPECT_EQ(page.offset, Vector3(1, 2, 3));
    // Two hex digits make one channel, scaled by 255: E8 is 14 * 16 + 8 = 232 for red, and the
    // last pair, 80, is 128 for alpha.
    EXPECT_FLOAT_EQ(page.tint.r, 232 / 255.0f);
    EXPECT_FLOAT_EQ(page.tint.a, 128 / 255.0f);
    EXPECT_EQ(page.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(page.panel.get(), popup->Find("panel"));
    ASSERT_EQ(page.labels.size(), 2u);
    // The first label in the list sits under agreeButton and the second is the title, so these two
    // texts prove both the lookup and the order.
    EXPECT_EQ(page.labels[0].lock()->GetText(), "同意");
    EXPECT_EQ(page.labels[1].lock()->GetText(), "标题");
    // Both pointers are checked with an ASSERT, which ends the test here; an EXPECT would carry on
    // into a null dereference on the next line.
    ASSERT_TRUE(page.icon && page.icon->texture);
    EXPECT_EQ(page.icon->texture->Width(), 96);
    ASSERT_TRUE(page.createAni);
    EXPECT_EQ(page.createAni->Name(), "open");
    EXPECT_FLOAT_EQ(popup->GetComponent<Animation>()->speed, 2);

    // The component recorded these two values while its Awake ran. They show that plain fields and
    // object references were both filled in by then, which the checks above cannot tell, as they
    // look only after Instantiate has returned.
    EXPECT_EQ(page.titleInAwake, "每日签到");
    EXPECT_TRUE(page.buttonInAwake);
    EXPECT_TRUE(popup->ActiveInHierarchy());
    // Find has to reach inactive objects as well, otherwise this line would dereference null.
    EXPECT_FALSE(popup->Find("panel/hidden")->ActiveSelf());
    // GetTransform returns the base type, so the cast proves that the "$type" in the document
    // chose the kind of transform that was built.
    auto* rect = dynamic_cast<RectTransform*>(&popup->Find("panel")->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->SizeDelta(), Vector2(500, 300));
    EXPECT_EQ(popup->Find("panel/agreeButton")->GetComponent<Image>()->type, Image::Type::Sliced);
}

// A picture's pixels go once its texture is made; the file gives them again when something
// asks (its alpha, for a mask, on first use), and a page opened later still shows the picture.
TEST_F(Content, APictureLetsItsPixelsGoOnceUploadedAndReadsThemAgainWhenAsked) {
    auto popup = Instantiate(*Load("Pages/ProbePopup.prefab"));
    const std::shared_ptr<Sprite> icon = Page(*popup).icon;
    ASSERT_TRUE(icon && icon->texture);
    // The loaded asset is fetched by the address the popup used, which gives access to the picture
    // behind the texture without starting another load.
    auto picture = std::dynamic_pointer_cast<PictureAsset>(AssetLoader::Current().FindLoaded("Textures/panel.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->HoldsPixels());
    EXPECT_EQ(picture->Width(), 96);
    EXPECT_FALSE(icon->texture->HoldsAlpha()) << "no alpha before a mask asks for it";

    // The expected alpha comes from decoding the file separately here, so the texture's own result
    // is not compared with itself. Binary mode keeps the bytes unchanged on platforms that
    // translate line endings.
    std::ifstream in(folder / "addressable/Textures/panel.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Picture decoded = DecodePicture(bytes);
    const std::shared_ptr<const AlphaMap> alpha = icon->texture->Alpha();
    ASSERT_NE(alpha, nullptr);
    // The sizes must agree before the loops start, because the loops take their bounds from the
    // decoded picture and use them to index the alpha map.
    ASSERT_EQ(alpha->Width(), decoded.width);
    ASSERT_EQ(alpha->Height(), decoded.height);
    // Differences are counted and checked once, so a wrong map gives one failure instead of one
    // for each pixel.
    int mismatches = 0;
    for (int y = 0; y < decoded.height; ++y) {
        // Pixels are stored row by row with four bytes each, alpha last. With a width of 96, the
        // pixel at x 2, y 1 has its alpha at (96 + 2) * 4 + 3 = 395.
        for (int x = 0; x < decoded.width; ++x)
            mismatches += alpha->At(x, y) != decoded.rgba[(static_cast<size_t>(y) * decoded.width + x) * 4 + 3];
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_FALSE(picture->HoldsPixels()) << "the pixels read for the alpha go again";
    EXPECT_EQ(icon->texture->Alpha(), alpha) << "made once";
    // Asking for the picture itself also reads the file again, but these pixels are kept
    // afterwards, unlike those read only to build the alpha map.
    EXPECT_EQ(picture->GetPicture().rgba, decoded.rgba);
    EXPECT_TRUE(picture->HoldsPixels());

    // The first popup and its icon are still held here, so the second load has a live sprite to
    // share.
    auto again = Instantiate(*Load("Pages/ProbePopup.prefab"));
    EXPECT_EQ(Page(*again).icon, icon) << "one sprite for the address";

    // Pixels made in memory have no file to come back from, so they stay.
    PictureAsset inMemory("drawn", decoded);
    // The call is allowed on such a picture and leaves its pixels where they are.
    inMemory.ReleasePixels();
    EXPECT_TRUE(inMemory.HoldsPixels());
}

// A picture whose file went after it was shown has no alpha to give a mask: an error says so,
// and the texture still draws.
TEST_F(Content, AnAlphaAskedForAfterThePicturesFileWentIsAnErrorAndNull) {
    auto popup = Instantiate(*Load("Pages/ProbePopup.prefab"));
    const std::shared_ptr<Sprite> icon = Page(*popup).icon;
    ASSERT_TRUE(icon && icon->texture);
    // The file has to go after the texture was made and before the alpha is first asked for.
    // Removed earlier, the popup would not load; removed later, the alpha would already exist.
    std::filesystem::remove(folder / "addressable/Textures/panel.png");
    // The expected error is announced before the call that logs it.
    ExpectLog(LogType::Error, "Textures/panel.png");
    EXPECT_EQ(icon->texture->Alpha(), nullptr);
    EXPECT_EQ(icon->texture->Alpha(), nullptr) << "tried once";
    // The size belongs to the texture already made, so it does not need the file.
    EXPECT_EQ(icon->texture->Width(), 96);
}

TEST_F(Content, SavedTemplateLoadsIntoTheSameObjects) {
    auto popup = Instantiate(*Load("Pages/ProbePopup.prefab"));
    // Saving turns live pointers back into text: objects and components become paths from the
    // root, and assets become the addresses they were loaded from.
    Json saved = SaveTemplate(*popup);
    const Json& page = saved["components"][0];
    EXPECT_EQ(page["$type"], "ProbePage");
    EXPECT_EQ(page["kind"], "Fancy");
    EXPECT_EQ(page["tint"], "#E8483B80");
    EXPECT_EQ(page["agreeButton"], "panel/agreeButton");
    EXPECT_EQ(page["panel"], "panel");
    EXPECT_EQ(page["icon"], "Textures/panel.png");
    EXPECT_EQ(page["createAni"], "Clips/open.json");
    EXPECT_EQ(page["ratio"], 0.25);

    Write("Pages/Saved.prefab", DumpIndented(saved));
    auto again = Instantiate(*Load("Pages/Saved.prefab"));
    // The second save is compared with the first, not with the handwritten text, so spacing and
    // member order in the source do not matter. Comparing whole documents also covers the fields
    // that are not checked one by one above.
    EXPECT_EQ(DumpIndented(SaveTemplate(*again)), DumpIndented(saved));
}

TEST_F(Content, ReferencesInsideCopiesPointIntoTheCopy) {
    auto source = Load("Pages/ProbePopup.prefab");
    auto first = Instantiate(*source);
    auto second = Instantiate(*source);
    // Both copies are checked after both exist. A reference left pointing into the template, or
    // into the other copy, would fail the comparison with the copy's own objects.
    for (auto* copy : {first.get(), second.get()}) {
        auto button = Page(*copy).agreeButton.lock();
        ASSERT_TRUE(button);
        EXPECT_EQ(&button->GetGameObject(), copy->Find("panel/agreeButton"));
        EXPECT_EQ(button->targetGraphic.lock().get(), copy->Find("panel/agreeButton")->GetComponent<Image>());
    }

    // A live copy remaps what is inside it and keeps what is outside.
    auto outside = GameObject::Create("Outside");
    // This field pointed inside the tree until now. Aiming it at an object outside gives the live
    // copy one reference to keep among others it has to remap.
    Page(*first).panel = outside;
    auto live = Instantiate(*first);
    ProbePage& copied = Page(*live);
    EXPECT_NE(&copied, &Page(*first));
    EXPECT_EQ(&copied.agreeButton.lock()->GetGameObject(), live->Find("panel/agreeButton"));
    EXPECT_EQ(copied.labels[1].lock().get(), live->Find("panel/title")->GetComponent<Text>());
    EXPECT_EQ(live->Find("panel/agreeButton")->GetComponent<Button>()->targetGraphic.lock().get(),
              live->Find("panel/agreeButton")->GetComponent<Image>());
    EXPECT_EQ(copied.panel, outside);
    // Assets are shared between copies, so the icon is the same sprite and not a duplicate.
    EXPECT_EQ(copied.icon, Page(*first).icon);
    EXPECT_EQ(copied.titleInAwake, "每日签到");
    EXPECT_FALSE(live->Find("panel/hidden")->ActiveSelf());
}

// The last argument decides how the source's position is read under a new parent: false keeps the
// local values, true keeps the place in the world. The document gives two numbers, and z becomes
// 0.
TEST_F(Content, CopiesArePlacedByLocalOrWorldValues) {
    Write("Dot.prefab", R"({"name": "Dot", "transform": {"$type": "Transform", "localPosition": [5, 6]}})");
    auto source = Load("Dot.prefab");
    auto parent = GameObject::Create("Parent");
    parent->GetTransform().SetLocalPosition({100, 0, 0});

    auto local = Instantiate(*source, parent.get(), false);
    EXPECT_EQ(local->Parent(), parent.get());
    // The local (5, 6, 0) is added to the parent's (100, 0, 0), giving (105, 6, 0).
    EXPECT_EQ(local->GetTransform().Position(), Vector3(105, 6, 0));
    auto world = Instantiate(*source, parent.get(), true);
    // The template's numbers are now taken as the world position, so the parent's offset of 100
    // does not show in the result.
    EXPECT_EQ(world->GetTransform().Position(), Vector3(5, 6, 0));

    auto other = GameObject::Create("Other");
    other->GetTransform().SetLocalPosition({0, 50, 0});
    // The source here is a live object with local (5, 6, 0) and world (105, 6, 0). Under a parent
    // at (0, 50, 0), keeping local values gives (5, 56, 0), while the next line keeps (105, 6, 0).
    EXPECT_EQ(Instantiate(*local, other.get(), false)->GetTransform().Position(), Vector3(5, 56, 0));
    EXPECT_EQ(Instantiate(*local, other.get(), true)->GetTransform().Position(), Vector3(105, 6, 0));
    // Without a parent argument the copy becomes a root and stays where the source stands in the
    // world, even though the source's local position is (5, 6, 0).
    auto atRoot = Instantiate(*local);
    EXPECT_EQ(atRoot->Parent(), nullptr);
    EXPECT_EQ(atRoot->GetTransform().Position(), Vector3(105, 6, 0));
}

TEST_F(Content, CopyingAnUnregisteredComponentFailsBeforeMakingAnything) {
    class Unregistered : public Behaviour {};
    auto object = GameObject::Create("Odd");
    object->AddComponent<Unregistered>();
    // The count is taken after the source object exists, so a later difference can only come from
    // a half-made copy.
    std::size_t roots = app.Scenes().ActiveScene().RootObjects().size();
    EXPECT_THROW(Instantiate(*object), std::logic_error);
    EXPECT_EQ(app.Scenes().ActiveScene().RootObjects().size(), roots);
    try {
        SaveTemplate(*object);
        // Reached only when nothing was thrown. ADD_FAILURE records the failure and does not
        // itself end the test.
        ADD_FAILURE() << "saved an unregistered component";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("is not registered"), std::string::npos) << e.what();
    }
}

TEST_F(Content, SavingAReferenceOutsideTheTreeIsAProblem) {
    auto popup = Instantiate(*Load("Pages/ProbePopup.prefab"));
    Page(*popup).panel = GameObject::Create("Elsewhere");
    try {
        SaveTemplate(*popup);
        ADD_FAILURE() << "saved a reference that leaves the tree";
    } catch (const ContentError& e) {
        ASSERT_EQ(e.Problems().size(), 1u);
        // The problem is placed at the object holding the reference, here the root, and not at the
        // object it points to.
        EXPECT_EQ(e.Problems()[0].objectPath, "ProbePopup");
        EXPECT_EQ(e.Problems()[0].field, "ProbePage.panel");
    }
}

TEST_F(Content, LoadingATemplateAgainReusesItAndAMissingOneGivesNull) {
    auto first = Load("Pages/ProbePopup.prefab");
    EXPECT_EQ(Load("Pages/ProbePopup.prefab"), first);
    // The temporary popups live until the end of the full expression, so both icons are still
    // valid when they are compared.
    EXPECT_EQ(Page(*Instantiate(*first)).icon, Page(*Instantiate(*Load("Pages/ProbePopup.prefab"))).icon);
    EXPECT_EQ(Load("Pages/Nothing.prefab"), nullptr);
}

// One broken document and where its first problem must be reported. The members are borrowed
// pointers, so the text behind them has to outlive the tests: string literals do, and so do the
// strings in kCases.
struct ProblemCase {
    const char* what;
    const char* document;
    const char* objectPath;
    const char* field;
    // Only a part of the message is given; the test searches for it, so the wording around it may
    // change.
    const char* message;
};

class ContentProblems : public Content, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(ContentProblems, NameTheFileTheObjectAndTheField) {
    const ProblemCase& c = GetParam();
    // This is valid JSON but neither a sprite nor a clip. The cases that name an existing asset of
    // the wrong kind, or one that does not decode, depend on it.
    Write("Data/config.asset", R"({"type": "Nothing", "data": {}})");
    Write("Broken.prefab", c.document);
    auto problems = LoadProblems("Broken.prefab");
    // Calling front() on an empty list is undefined, so the test must stop here if the load
    // reported nothing.
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared; a document may cause more without failing its case.
    const ContentProblem& problem = problems.front();
    EXPECT_EQ(problem.file, "Broken.prefab");
    EXPECT_EQ(problem.objectPath, c.objectPath);
    EXPECT_EQ(problem.field, c.field);
    EXPECT_NE(problem.message.find(c.message), std::string::npos) << problem.Text();
}

// The child exists and has an Image, but no Button and no Text. A reference to "panel" therefore
// finds the object and fails only on the component.
constexpr const char* kPanel = R"({"name": "panel", "components": [{"$type": "Image"}]})";

// The fields are pasted in after a comma, so they must be one or more complete JSON members
// without a trailing comma. Passing "count": 2.5 gives a ProbePage with that count and a child
// named panel.
std::string WithPage(const std::string& fields) {
    return R"({"name": "Broken", "components": [{"$type": "ProbePage", )" + fields + R"(}], "children": [)" + kPanel +
           "]}";
}

// The cases below pick these strings by index, so a new entry belongs at the end; inserted
// earlier, it would shift the later ones to the wrong expectations. The array keeps the text alive
// for the c_str() pointers taken from it.
const std::string kCases[] = {
    WithPage(R"("panel": "nothere")"),
    WithPage(R"("agreeButton": "panel")"),
    WithPage(R"("tint": "red")"),
    WithPage(R"("offset": [1])"),
    WithPage(R"("labels": ["panel"])"),
    WithPage(R"("kind": "Quiet")"),
    WithPage(R"("count": 2.5)"),
    WithPage(R"("title": 3)"),
    WithPage(R"("icon": "Textures/none.png")"),
    WithPage(R"("icon": "Data/config.asset")"),
    WithPage(R"("createAni": "Data/config.asset")"),
};

// Object paths in problems start with the root's name, unlike reference paths: a child t is
// "Broken/t", and a child without a name is "Broken/?". A field is named by its component type, as
// in "Image.colr", but a component whose type cannot be used is named by its place,
// "components[0]". For a list, the element's index goes into the message.
INSTANTIATE_TEST_SUITE_P(
    Each, ContentProblems,
    ::testing::Values(
        ProblemCase{"unknown type", R"({"name": "Broken", "components": [{"$type": "Imagee"}]})", "Broken",
                    "components[0]", "unknown component type \"Imagee\""},
        ProblemCase{"unknown field", R"({"name": "Broken", "components": [{"$type": "Image", "colr": "#FFFFFF"}]})",
                    "Broken", "Image.colr", "unknown field of Image"},
        ProblemCase{
            "wrong type",
            R"({"name": "Broken", "children": [{"name": "t", "components": [{"$type": "Text", "fontSize": "big"}]}]})",
            "Broken/t", "Text.fontSize", "expected an integer, found the string \"big\""},
        ProblemCase{"broken object reference", kCases[0].c_str(), "Broken", "ProbePage.panel",
                    "no object at the path \"nothere\""},
        ProblemCase{"reference to a missing component", kCases[1].c_str(), "Broken", "ProbePage.agreeButton",
                    "the object \"panel\" has no Button"},
        ProblemCase{"bad colour", kCases[2].c_str(), "Broken", "ProbePage.tint", "expected a colour"},
        ProblemCase{"short vector", kCases[3].c_str(), "Broken", "ProbePage.offset", "a list of 2 or 3 numbers"},
        ProblemCase{"list element", kCases[4].c_str(), "Broken", "ProbePage.labels",
                    "[0]: the object \"panel\" has no Text"},
        ProblemCase{"unknown enumeration name", kCases[5].c_str(), "Broken", "ProbePage.kind",
                    "one of Plain, Fancy, Loud"},
        ProblemCase{"fractional integer", kCases[6].c_str(), "Broken", "ProbePage.count", "expected an integer"},
        ProblemCase{"number for text", kCases[7].c_str(), "Broken", "ProbePage.title", "expected a string"},
        ProblemCase{"missing asset", kCases[8].c_str(), "Broken", "ProbePage.icon",
                    "no asset at the address \"Textures/none.png\""},
        ProblemCase{"asset of the wrong kind", kCases[9].c_str(), "Broken", "ProbePage.icon",
                    "cannot be used as Sprite"},
        ProblemCase{"asset that does not decode", kCases[10].c_str(), "Broken", "ProbePage.createAni",
                    "does not decode"},
        ProblemCase{"unknown object member", R"({"name": "Broken", "childs": []})", "Broken", "childs",
                    "unknown member of an object"},
        ProblemCase{"nameless child", R"({"name": "Broken", "children": [{"active": true}]})", "Broken/?", "name",
                    "non-empty name"},
        ProblemCase{"slash in a name", R"({"name": "a/b"})", "a/b", "name", "may not contain \"/\""},
        ProblemCase{"placement among components", R"({"name": "Broken", "components": [{"$type": "RectTransform"}]})",
                    "Broken", "components[0]", "it goes in \"transform\""},
        ProblemCase{"component as placement", R"({"name": "Broken", "transform": {"$type": "Image"}})", "Broken",
                    "transform", "is not a placement component"},
        ProblemCase{"abstract type", R"({"name": "Broken", "components": [{"$type": "Graphic"}]})", "Broken",
                    "components[0]", "abstract"},
        ProblemCase{"component without a type", R"({"name": "Broken", "components": [{"color": "#FFFFFF"}]})", "Broken",
                    "components[0]", "needs its \"$type\""},
        ProblemCase{"unknown drawing layer",
                    R"({"name": "Broken", "components": [{"$type": "SpriteRenderer", "sortingLayerName": "Popups"}]})",
                    "Broken", "SpriteRenderer.sortingLayerName", "\"Popups\" is not a drawing layer"},
        ProblemCase{"unknown canvas layer",
                    R"({"name": "Broken", "components": [{"$type": "Canvas", "sortingLayerName": "top"}]})", "Broken",
                    "Canvas.sortingLayerName", "\"top\" is not a drawing layer"},
        ProblemCase{"unknown skeleton layer",
                    R"({"name": "Broken", "components": [{"$type": "SkeletonAnimation", "sortingLayerName": ""}]})",
                    "Broken", "SkeletonAnimation.sortingLayerName", "is not a drawing layer"},
        ProblemCase{"hit layer above 31",
                    R"({"name": "Broken", "components": [{"$type": "CircleHitArea2D", "layer": 32}]})", "Broken",
                    "CircleHitArea2D.layer", "the layer 32 is not between 0 and 31"},
        ProblemCase{"negative hit layer",
                    R"({"name": "Broken", "components": [{"$type": "BoxHitArea2D", "layer": -1}]})", "Broken",
                    "BoxHitArea2D.layer", "not between 0 and 31"}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "hit
        // layer above 31" becomes "hit_layer_above_31". Names must also be unique, so two
        // descriptions may not differ only in spaces or punctuation.
        std::string name = info.param.what;
        for (char& c : name) {
            // isalnum is undefined for negative values other than EOF, which a plain char may
            // hold, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST_F(Content, EveryProblemOfADocumentIsListed) {
    // The unknown field also has a number for its value, yet it counts as one problem. With the
    // wrongly typed fillAmount and the child's unknown component, that makes three.
    Write("Broken.prefab", R"({"name": "Broken", "components": [{"$type": "Image", "colr": 1, "fillAmount": "all"}],
                               "children": [{"name": "c", "components": [{"$type": "Nope"}]}]})");
    auto problems = LoadProblems("Broken.prefab");
    ASSERT_EQ(problems.size(), 3u);
    // The whole text is compared once to fix its form: file, object path, field and message,
    // joined by a colon and a space. The order of the list is fixed too, the parent's problems
    // before the child's.
    EXPECT_EQ(problems[0].Text(), "Broken.prefab: Broken: Image.colr: unknown field of Image");
    EXPECT_EQ(problems[1].field, "Image.fillAmount");
    EXPECT_EQ(problems[2].objectPath, "Broken/c");
}

}  // namespace
}  // namespace engine::test
