/*
 * Takes configuration documents from JSON text to typed records and back. A test writes a document
 * into the scratch folder, loads it by address as a chosen record type and runs frames until the
 * task ends; bad documents surface as a ContentError when the result is read. Types have to be
 * registered under their document name before a load, which the fixture's constructor does.
 */
#include <gtest/gtest.h>

#include "engine/assets/ConfigAsset.h"
#include "tests/engine/assets/ContentFixture.h"

namespace engine::test {

// Not registered as a configuration type of its own: it is read only as an element of the Configs
// list.
struct ProbeLevel {
    int level = 0;
    int waterNeeded = 0;
    int fruit = 0;
};
ORCHARD_RECORD(ProbeLevel, level, waterNeeded, fruit)

struct ProbeTree {
    std::vector<ProbeLevel> Configs;
    std::string name = "tree";
    // No document here sets it, so the round trip covers it only while empty.
    std::optional<float> bonus;
};
ORCHARD_RECORD(ProbeTree, Configs, name, bonus)

struct ProbeBox {
    // A second registered type, needed for the case where a document is valid but holds another
    // type than the one asked for.
    int water = 0;
};
ORCHARD_RECORD(ProbeBox, water)

namespace {

class ConfigAssets : public ContentFixture {
protected:
    ConfigAssets() {
        RegisterConfigType<ProbeTree>(*registry, "ProbeTree");
        RegisterConfigType<ProbeBox>(*registry, "ProbeBox");
    }

    std::shared_ptr<const ProbeTree> LoadTree(const std::string& address) {
        return AwaitResult(app, LoadConfigAsync<ProbeTree>(address));
    }
    // Each document at an address of its own: the loader keeps what it loaded.
    std::string TreeError(const std::string& document) {
        // The counter rises before use, so the first document goes to Game/Tree1.asset.
        std::string address = "Game/Tree" + std::to_string(++m_Documents) + ".asset";
        Write(address, document);
        auto task = LoadConfigAsync<ProbeTree>(address);
        EXPECT_TRUE(RunUntilCompleted(app, task));
        try {
            // Reading the result of a failed task throws the stored error, which is caught here
            // for its text.
            task.Result();
        } catch (const ContentError& e) {
            return e.what();
        }
        ADD_FAILURE() << document << " was read";
        // An empty text matches none of the expected messages, so the caller's check fails as
        // well.
        return {};
    }

private:
    int m_Documents = 0;
};

TEST_F(ConfigAssets, ReadIntoTheirRecordsAndWriteBack) {
    Write("Game/Tree.asset", R"({"type": "ProbeTree", "data": {"Configs": [{"level": 3, "waterNeeded": 100, "fruit": 1},
                                                                           {"level": 4, "waterNeeded": 200}]}})");
    auto tree = LoadTree("Game/Tree.asset");
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Configs.size(), 2u);
    EXPECT_EQ(tree->Configs[1].waterNeeded, 200);
    EXPECT_EQ(tree->Configs[1].fruit, 0);  // left out: the record's default
    EXPECT_EQ(tree->name, "tree");

    Json written = WriteConfigDocument(*registry, *tree);
    EXPECT_EQ(written["type"], "ProbeTree");
    Write("Game/Again.asset", DumpCompact(written));
    auto again = LoadTree("Game/Again.asset");
    // The records are compared through their JSON form, which also takes in the defaults filled in
    // for members left out.
    EXPECT_EQ(ToJson(*again), ToJson(*tree));

    EXPECT_EQ(LoadTree("Game/Missing.asset"), nullptr);
}

TEST_F(ConfigAssets, ProblemsNameTheFileAndTheMember) {
    struct Case {
        const char* document;
        const char* message;
    };
    // Each message is a part of the full text. It starts at .asset because the number in the file
    // name varies: the first case reads Game/Tree1.asset, then the path to the second list
    // element, Configs[1].
    const Case cases[] = {
        {R"({"type": "ProbeTree", "data": {"Configs": [{"level": 3}, {"levle": 4}]}})",
         ".asset: data: Configs[1].levle: unknown member"},
        {R"({"type": "ProbeTree", "data": {"Configs": [{"level": "three"}]}})", ".asset: data: "},
        {R"({"type": "ProbeTree", "data": {"name": "t"}, "extra": 1})", ".asset: extra: unknown member"},
        {R"({"type": "TreeOfLife", "data": {}})", ".asset: type: unknown configuration type \"TreeOfLife\""},
        {R"({"type": "ProbeBox", "data": {"water": 5}})", ".asset: type: the asset holds a ProbeBox, not a ProbeTree"},
        {R"({"type": "ProbeTree"})", ".asset: data: a configuration asset needs its \"data\""},
        {R"([1, 2])", ".asset: a configuration asset must be a JSON object"},
    };
    for (const Case& c : cases) {
        std::string message = TreeError(c.document);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.document << "\n" << message;
    }
    // The decoder's own message names the member path of a wrong type.
    EXPECT_NE(TreeError(R"({"type": "ProbeTree", "data": {"Configs": [{"level": "three"}]}})").find("Configs[0].level"),
              std::string::npos);
}

}  // namespace
}  // namespace engine::test
