/*
 * Drives an asset loader over files written to a scratch folder and checks what comes back for
 * good, missing, broken and out-of-root addresses. Asynchronous loads hand out a task that
 * finishes as the application's frames run, so a test pumps the app before it reads a result,
 * while built-in resources come back directly from the call. The fixture writes its files and then
 * installs the loader over two separate roots, and a test may add or replace files later. Several
 * tests depend on loaded assets being kept by address, so how often and in what order an address
 * is loaded matters to the counts they check.
 */
#include "engine/assets/AssetLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/assets/JsonAsset.h"
#include "engine/core/Application.h"
#include "engine/core/Services.h"
#include "tests/engine/net/PictureFixtures.h"
#include "tests/support/FrameWait.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Folders are made first because an output stream creates only the file. Writing to an existing
// path replaces its content, which lets a test swap a broken file for a good one. Binary mode
// keeps zero bytes and line ends as given. A failed ASSERT_TRUE leaves only this helper, so the
// caller carries on.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

class AssetLoaderTest : public ::testing::Test {
protected:
    AssetLoaderTest() {
        std::random_device seed;
        // The random number in the name keeps test processes that run at the same time out of each
        // other's files.
        folder = fs::temp_directory_path() / ("orchard-assets-" + std::to_string(seed()));
        addressable = folder / "addressable";
        builtin = folder / "builtin";
        WriteFile(addressable / "Game/TreeConfig.asset", R"({"levels": [10, 20], "name": "tree"})");
        WriteFile(addressable / "Common/Textures/default_avatar.png", test::SamplePng());
        WriteFile(addressable / "Common/Textures/prize.JPG", test::SampleJpeg());
        // The length is given because the literal holds zero bytes: 3 letters, one byte of 4, two
        // zeros and 4 letters make 10. Built from the bare literal, the string would end at the
        // first zero, after 4 bytes.
        WriteFile(addressable / "Game/Audios/sound_click.mp3", std::string("ID3\x04\0\0fake", 10));
        WriteFile(addressable / "Docs/notes.txt", "浇水 100g\n");
        WriteFile(builtin / "ProjectSettings.json", R"({"assetsParentPath": "Orchard"})");
        // Three neighbours for the lookup without an extension: two are Thing plus one extension,
        // while the third is Thing.old plus an extension and must not count as a match for Thing.
        WriteFile(builtin / "Twice/Thing.json", "{}");
        WriteFile(builtin / "Twice/Thing.txt", "thing");
        WriteFile(builtin / "Twice/Thing.old.json", "{}");
        loader = &AssetLoader::Install(app, AssetLoaderOptions{addressable, builtin});
    }

    // This body runs before the members are destroyed, so the app and its loader still exist while
    // the folder goes. The error_code form reports a failed removal without throwing out of the
    // destructor.
    ~AssetLoaderTest() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Runs frames until the load ends. An address with no file gives null, so callers check the
    // pointer before they use it.
    std::shared_ptr<Asset> Load(const std::string& address) {
        return test::AwaitResult(app, loader->LoadAsync(address));
    }

    fs::path folder;
    fs::path addressable;
    fs::path builtin;
    Application app;
    AssetLoader* loader = nullptr;
};

TEST_F(AssetLoaderTest, EachFileTypeLoadsAsItsKind) {
    // The cast yields null both for a missing asset and for one of another kind, so the null check
    // that follows covers both.
    auto config = std::dynamic_pointer_cast<JsonAsset>(Load("Game/TreeConfig.asset"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Kind(), AssetKind::Json);
    EXPECT_EQ(config->Address(), "Game/TreeConfig.asset");
    EXPECT_EQ(config->Document()["levels"][1], 20);
    EXPECT_EQ(config->Document().begin().key(), "levels") << "member order is kept";

    auto avatar = std::dynamic_pointer_cast<PictureAsset>(Load("Common/Textures/default_avatar.png"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->GetPicture().width, test::kPngSampleWidth);
    EXPECT_EQ(avatar->GetPicture().PixelAt(0, 1), test::kPngSamplePixels[3]);

    auto prize = std::dynamic_pointer_cast<PictureAsset>(Load("Common/Textures/prize.JPG"));
    ASSERT_NE(prize, nullptr) << "extensions match in any case";
    EXPECT_EQ(prize->GetPicture().width, test::kJpegSampleWidth);

    auto click = std::dynamic_pointer_cast<AudioAsset>(Load("Game/Audios/sound_click.mp3"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Format(), "mp3");
    EXPECT_EQ(click->Bytes(), std::string("ID3\x04\0\0fake", 10));

    auto notes = std::dynamic_pointer_cast<TextAsset>(Load("Docs/notes.txt"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Text(), "浇水 100g\n");
}

TEST_F(AssetLoaderTest, LoadOfOneKindChecksTheKindFound) {
    auto config = test::AwaitResult(app, loader->LoadAsyncAs<JsonAsset>("Game/TreeConfig.asset"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Document()["name"], "tree");
    // A missing file stays a null result even when a kind is asked for; only a file that exists
    // with the wrong kind is an error.
    EXPECT_EQ(test::AwaitResult(app, loader->LoadAsyncAs<JsonAsset>("Game/None.asset")), nullptr);

    Task<std::shared_ptr<PictureAsset>> wrong = loader->LoadAsyncAs<PictureAsset>("Game/TreeConfig.asset");
    ASSERT_TRUE(test::RunUntilCompleted(app, wrong));
    ASSERT_TRUE(wrong.IsFaulted());
    try {
        // The task holds its failure as an exception pointer, and rethrowing it is the way to
        // reach the message. The whole text is compared, so any change to the wording must be made
        // here too.
        std::rethrow_exception(wrong.Exception());
    } catch (const AssetLoadError& e) {
        EXPECT_STREQ(e.what(), "asset \"Game/TreeConfig.asset\": wanted picture, found JSON document");
    }
}

TEST_F(AssetLoaderTest, MissingAddressCompletesWithNothingAndNoError) {
    // The last two addresses are folders that do exist, because the fixture wrote files below
    // them. A folder is treated like a missing file.
    for (const char* address : {"Game/NoSuchConfig.asset", "Nowhere/at/all.png", "Game", "Game/Audios"}) {
        Task<std::shared_ptr<Asset>> task = loader->LoadAsync(address);
        EXPECT_EQ(test::AwaitResult(app, task), nullptr) << address;
        // A null result alone could hide a failed task, so success is checked separately.
        EXPECT_TRUE(task.IsSucceeded()) << address;
    }
}

TEST_F(AssetLoaderTest, ConcurrentLoadsOfOneAddressShareOneRead) {
    std::vector<Task<std::shared_ptr<Asset>>> tasks;
    for (int i = 0; i < 20; ++i) tasks.push_back(loader->LoadAsync("Common/Textures/default_avatar.png"));
    for (int i = 0; i < 20; ++i) tasks.push_back(loader->LoadAsync("Game/TreeConfig.asset"));
    for (auto& task : tasks) test::RunUntilCompleted(app, task);

    std::shared_ptr<Asset> avatar = tasks.front().Result();
    std::shared_ptr<Asset> config = tasks.back().Result();
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(config, nullptr);
    // Shared pointers compare by address, so this asks for the very same object, not an equal one.
    // The null checks above keep forty empty results from passing as equal.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(tasks[i].Result(), i < 20 ? avatar : config) << i;
    // Forty loads of two addresses leave a count of 2, one read for each address.
    EXPECT_EQ(loader->Addressable().FilesRead(), 2u);
}

// Loads end on the main loop, so between LoadAsync() and the next frame the count is exact
// however quickly the read thread works.
TEST_F(AssetLoaderTest, PendingLoadsCountsEachReadUntilItsLoadsComplete) {
    EXPECT_EQ(loader->PendingLoads(), 0u);
    std::vector<Task<std::shared_ptr<Asset>>> tasks;
    // Three loads of the notes share one read, and the config and the missing file add one each,
    // which makes 3. The missing file counts because its absence is only known once its read has
    // ended.
    for (int i = 0; i < 3; ++i) tasks.push_back(loader->LoadAsync("Docs/notes.txt"));
    tasks.push_back(loader->LoadAsync("Game/TreeConfig.asset"));
    tasks.push_back(loader->LoadAsync("Game/NoSuchConfig.asset"));
    EXPECT_EQ(loader->PendingLoads(), 3u) << "loads that share a read count once";
    for (auto& task : tasks) ASSERT_TRUE(test::RunUntilCompleted(app, task));
    EXPECT_EQ(loader->PendingLoads(), 0u);
    // No frame runs between the call and the check, so the task must already be complete when it
    // is returned.
    EXPECT_TRUE(loader->LoadAsync("Docs/notes.txt").IsCompleted());
    EXPECT_EQ(loader->PendingLoads(), 0u) << "a loaded asset is never read again";

    WriteFile(addressable / "Broken/config.asset", "{\"levels\": [1,");
    Task<std::shared_ptr<Asset>> broken = loader->LoadAsync("Broken/config.asset");
    // Started while the broken file is still pending: the count of 1 below is that file alone.
    Task<std::shared_ptr<Asset>> outside = loader->LoadAsync("../secret.txt");
    ASSERT_TRUE(outside.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(outside.Exception()), AssetLoadError);
    EXPECT_EQ(loader->PendingLoads(), 1u) << "an address refused at once is never pending";
    ASSERT_TRUE(test::RunUntilCompleted(app, broken));
    ASSERT_TRUE(broken.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(broken.Exception()), AssetLoadError);
    EXPECT_EQ(loader->PendingLoads(), 0u) << "a failed read still ends its pending load";
}

TEST_F(AssetLoaderTest, LoadedAssetStaysLoadedAndLaterLoadsCompleteAtOnce) {
    std::shared_ptr<Asset> first = Load("Docs/notes.txt");
    ASSERT_NE(first, nullptr);
    // With the file gone from disk, a second read could not succeed, so the next load can only be
    // answered from memory.
    fs::remove(addressable / "Docs/notes.txt");

    Task<std::shared_ptr<Asset>> again = loader->LoadAsync("Docs/notes.txt");
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), first);
    EXPECT_EQ(loader->FindLoaded("Docs/notes.txt"), first);
    EXPECT_EQ(loader->FindLoaded("Game/TreeConfig.asset"), nullptr) << "FindLoaded never reads";
    EXPECT_EQ(loader->Addressable().FilesRead(), 1u);
}

TEST_F(AssetLoaderTest, BrokenFilesFailNamingTheirAddressAndAreNotKept) {
    // Each case is written broken, loaded, then replaced by its fixed content. An empty fixed
    // string marks a case that has no good form and ends after the error check.
    struct Case {
        const char* address;
        std::string broken;
        std::string fixed;
        const char* reason;
    };
    const Case cases[] = {
        {"Broken/config.asset", "{\"levels\": [1,", "{\"levels\": [1]}", "not a valid JSON document"},
        {"Broken/picture.png", "<html>404</html>", test::SamplePng(), "neither a PNG nor a JPEG"},
        {"Broken/model.fbx", "binary", "", "unknown file type \".fbx\""},
    };
    for (const Case& c : cases) {
        WriteFile(addressable / c.address, c.broken);
        Task<std::shared_ptr<Asset>> task = loader->LoadAsync(c.address);
        ASSERT_TRUE(test::RunUntilCompleted(app, task)) << c.address;
        ASSERT_TRUE(task.IsFaulted()) << c.address;
        try {
            std::rethrow_exception(task.Exception());
        } catch (const AssetLoadError& e) {
            // The message has to hold both the address and the reason, but the words around them
            // are free to change.
            EXPECT_NE(std::string(e.what()).find(c.address), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        if (c.fixed.empty()) continue;
        WriteFile(addressable / c.address, c.fixed);
        // Loading the same address again shows that a failure is not remembered: the new content
        // is read.
        EXPECT_NE(Load(c.address), nullptr) << c.address << " was not read again after its fix";
    }
}

TEST_F(AssetLoaderTest, AddressThatLeavesTheRootIsRejected) {
    // The file really exists beside the addressable root, and Game/../../secret.txt resolves to
    // it: the first step up leaves Game, the second leaves the root. The error therefore comes
    // from the address and not from a missing file.
    WriteFile(folder / "secret.txt", "outside");
    for (const char* address : {"../secret.txt", "Game/../../secret.txt", "/etc/hostname", ""}) {
        Task<std::shared_ptr<Asset>> task = loader->LoadAsync(address);
        // Checked before any frame runs, so the refusal has to happen inside LoadAsync itself.
        ASSERT_TRUE(task.IsFaulted()) << address;
        EXPECT_THROW(std::rethrow_exception(task.Exception()), AssetLoadError) << address;
    }
}

TEST_F(AssetLoaderTest, BuiltinResourcesLoadSynchronouslyByPath) {
    std::shared_ptr<Asset> settings = loader->LoadBuiltin("ProjectSettings");
    auto json = std::dynamic_pointer_cast<JsonAsset>(settings);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->Document()["assetsParentPath"], "Orchard");
    EXPECT_EQ(loader->LoadBuiltin("ProjectSettings"), settings) << "a resource stays loaded";
    EXPECT_NE(loader->LoadBuiltin("ProjectSettings.json"), nullptr);
    EXPECT_NE(loader->LoadBuiltin("Twice/Thing.txt"), nullptr) << "a full name is never ambiguous";
    EXPECT_EQ(loader->LoadBuiltin("NoSuchResource"), nullptr);
    // A name must match up to its extension; the beginning of a file name finds nothing.
    EXPECT_EQ(loader->LoadBuiltin("Twice/Thin"), nullptr);
    try {
        // Two files fit this name, and the loader must throw rather than pick one. The message
        // lists both candidates and leaves out Thing.old.json.
        loader->LoadBuiltin("Twice/Thing");
        ADD_FAILURE() << "two files named Thing were not reported";
    } catch (const AssetLoadError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("Twice/Thing.json"), std::string::npos) << message;
        EXPECT_NE(message.find("Twice/Thing.txt"), std::string::npos) << message;
        EXPECT_EQ(message.find("Thing.old.json"), std::string::npos) << message;
    }
    // The two roots are separate.
    EXPECT_EQ(Load("ProjectSettings.json"), nullptr);
}

TEST_F(AssetLoaderTest, CurrentReachesTheInstalledLoader) {
    EXPECT_EQ(&AssetLoader::Current(), loader);
}

// Uses its own app so that the loader can be removed in the middle of the test. Completion is all
// that is checked, not success or failure, since a load may end either way depending on how far it
// got.
TEST(AssetLoaderLifetime, LoaderRemovedWhileLoadingStillEndsTheLoad) {
    Application app;
    auto folder = fs::temp_directory_path() / "orchard-assets-lifetime";
    WriteFile(folder / "a.txt", "a");
    AssetLoader& loader = AssetLoader::Install(app, AssetLoaderOptions{folder, folder});
    std::vector<Task<std::shared_ptr<Asset>>> tasks;
    // Fifty addresses without a file are queued ahead of the one that exists, so that work is
    // likely to be outstanding when the loader is removed.
    for (int i = 0; i < 50; ++i) tasks.push_back(loader.LoadAsync("a" + std::to_string(i) + ".txt"));
    tasks.push_back(loader.LoadAsync("a.txt"));
    app.Services().Remove<AssetLoader>();
    for (auto& task : tasks) EXPECT_TRUE(test::RunUntilCompleted(app, task, 5));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
