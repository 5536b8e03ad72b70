/*
 * Loads templates whose Images name a material file and follows that material from the JSON to the
 * live graphics. Graphics naming the same address hold one shared object, so a parameter set
 * through one is seen by the others. A material that cannot be decoded fails the template's load
 * instead of leaving the graphic without one.
 */
#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "tests/engine/assets/ContentFixture.h"

namespace engine::test {
namespace {

class MaterialContent : public ContentFixture {};

TEST_F(MaterialContent, GraphicsShareTheMaterialTheyNameAndCodeSetsItsParameters) {
    Write("Materials/CircleGuide.mat",
          R"({"shader": "UI/GuideMaskCircle", "floats": {"_Slider": 0}, "vectors": {"_Center": [0, 0]}})");
    Write("Pages/Guide.prefab", R"({"name": "Guide", "transform": {"$type": "RectTransform"},
        "components": [{"$type": "Image", "material": "Materials/CircleGuide.mat"}],
        "children": [{"name": "other", "transform": {"$type": "RectTransform"},
                      "components": [{"$type": "Image", "material": "Materials/CircleGuide.mat"}]},
                     {"name": "plain", "transform": {"$type": "RectTransform"}, "components": [{"$type": "Image"}]}]})");
    auto page = Instantiate(*Load("Pages/Guide.prefab"));
    const auto& material = page->GetComponent<Image>()->material;
    ASSERT_TRUE(material);
    EXPECT_EQ(material->Name(), "CircleGuide");
    EXPECT_EQ(material->Shader(), "UI/GuideMaskCircle");
    // The file gives two numbers; the missing third and fourth read back as 0.
    EXPECT_EQ(material->GetVector("_Center"), (Material::Vector4{0, 0, 0, 0}));
    EXPECT_EQ(page->Children()[0]->GetComponent<Image>()->material, material);
    EXPECT_EQ(page->Children()[1]->GetComponent<Image>()->material, nullptr);
    // Set through the root's Image and read below through the child's, which works only because
    // both hold the same material.
    material->SetFloat("_Slider", 58.3f);
    EXPECT_EQ(page->Children()[0]->GetComponent<Image>()->material->GetFloat("_Slider"), 58.3f);
}

TEST_F(MaterialContent, AMaterialThatDoesNotDecodeIsALoadProblemNamingItsFile) {
    Write("Materials/Blur.mat", R"({"shader": "UI/Blur"})");
    Write("Broken.prefab",
          R"({"name": "Broken", "components": [{"$type": "Image", "material": "Materials/Blur.mat"}]})");
    auto problems = LoadProblems("Broken.prefab");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Text().find("Materials/Blur.mat"), std::string::npos) << problems[0].Text();
    // Neither file written here mentions this shader, so the name must come from the decoder's own
    // message.
    EXPECT_NE(problems[0].Text().find("UI/GuideMaskCircle"), std::string::npos) << problems[0].Text();
}

}  // namespace
}  // namespace engine::test
