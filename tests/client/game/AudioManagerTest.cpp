// The game's audio on the silent mixer (which keeps each source sounding for its clip's
// length): the committed clips, the stored volumes, the effect pool and the music channel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "client/game/AudioManager.h"
#include "client/resources/ProjectSettings.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioMixer.h"
#include "engine/tween/TweenManager.h"
#include "tests/client/ClientTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Clips and sources are read from the source tree, which must be on disk when the tests run.
const fs::path kSource = ORCHARD_SOURCE_DIR;

// Gives each test an environment with asset loader, component registry, silent mixer and tweens
// installed, and only then asks for the AudioManager. Tests move time with Run, or use
// PlayAndWaitForSource when they need an effect that has actually started.
class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        const auto assets = kSource / "assets";
        engine::AssetLoader::Install(env.App(), {assets / "addressable", assets / "resources"});
        ProjectSettings::RegisterType(engine::ComponentRegistry::Install(env.App()));
        engine::AudioMixer::Install(env.App(), std::make_shared<engine::SilentAudioMixer>());
        engine::TweenManager::Install(env.App());
        audio = AudioManager::Instance();
    }

    // Frames of 1/60 s of real time; file reads run on a worker, so each frame also yields.
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that falls just under a whole
        // number does not lose one: 0.5 s is 30 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            env.AdvanceRealtime(1.0 / 60.0);
            env.App().RunFrames(1);
        }
    }

    std::shared_ptr<engine::AudioClip> Clip(const std::string& path) {
        auto load = audio->GetAudioClip(path);
        EXPECT_TRUE(env.Await(load)) << path;
        return load.Result();
    }

    // Plays and waits (in wall time, for the file read) until the effect has a source.
    void PlayAndWaitForSource(const std::string& path, std::size_t playing) {
        audio->PlaySound(path);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Unlike Run, this loop does not advance the environment's real time. The limit is ten
        // seconds of wall time, so a clip that never starts fails the test instead of hanging it.
        while (audio->PlayingSoundSourceCount() < playing && std::chrono::steady_clock::now() < deadline) {
            env.App().RunFrames(1);
            std::this_thread::yield();
        }
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(audio->PlayingSoundSourceCount(), playing);
    }

    client_test::ClientTestEnvironment env;
    // Borrowed from AudioManager::Instance(), not owned by the fixture.
    AudioManager* audio = nullptr;
};

// Every "<Folder>/Audios/..." path named in the game's code and content.
std::set<std::string> NamedAudioPaths() {
    std::set<std::string> paths;
    // Matches "LuckyWheel/Audios/wheel_spin.mp3", but not a path with another folder below Audios
    // or a hyphen in the file name. Clips named that way would go unchecked.
    const std::regex named(R"([A-Za-z]+/Audios/[A-Za-z0-9_]+\.(mp3|ogg|wav))");
    for (const char* folder : {"client", "assets/addressable"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h" && extension != ".prefab" && extension != ".scene") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string body = text.str();
            for (std::sregex_iterator it(body.begin(), body.end(), named), end; it != end; ++it)
                paths.insert(it->str());
        }
    }
    return paths;
}

TEST_F(AudioManagerTest, EveryNamedClipDecodesAtALengthThatFitsItsUse) {
    std::set<std::string> paths = NamedAudioPaths();
    // These are checked even if the scan finds no mention of them. A path found both ways is kept
    // once, as the paths form a set.
    for (const char* path : {"Game/Audios/music_bg.mp3", "Game/Audios/sound_click.mp3", "Game/Audios/levelup.mp3",
                             "Game/Audios/getFruit.mp3", "Game/Audios/pourWater.mp3", "Game/Audios/sound_boom.mp3"})
        paths.insert(path);
    for (const auto& path : paths) {
        auto clip = Clip(path);
        // An absent clip ends the whole test here, while a wrong length is only recorded and the
        // remaining clips are still checked.
        ASSERT_TRUE(clip) << path << " has no file";
        // Any path containing "music" is held to the music rule, so an effect with that word in
        // its name would have to last ten seconds.
        if (path.find("music") != std::string::npos) {
            EXPECT_GE(clip->Length(), 10.0) << path;
        } else if (path == "LuckyWheel/Audios/wheel_spin.mp3") {
            // The wheel's ticks last as long as its three-second turn.
            EXPECT_GE(clip->Length(), 3.0) << path;
            EXPECT_LE(clip->Length(), 3.5) << path;
        } else {
            EXPECT_GT(clip->Length(), 0.05) << path;
            EXPECT_LE(clip->Length(), 2.0) << path << " is longer than an effect needs";
        }
    }
}

TEST_F(AudioManagerTest, TheMusicLoopsWithoutAClickAtItsSeam) {
    auto clip = Clip("Game/Audios/music_bg.mp3");
    ASSERT_TRUE(clip);
    // The loop point falls in near silence: the last and first milliseconds are quiet, so
    // jumping from one to the other makes no audible step.
    const auto& samples = clip->Samples();
    // Five milliseconds of samples over all channels: 44100 Hz in stereo would give about 441. The
    // loop reads that many from each end of the clip.
    const std::size_t edge = static_cast<std::size_t>(clip->Frequency() * clip->Channels() * 0.005);
    int loudest = 0;
    for (std::size_t i = 0; i < edge; ++i) {
        loudest = std::max({loudest, std::abs(static_cast<int>(samples[i])),
                            std::abs(static_cast<int>(samples[samples.size() - 1 - i]))});
    }
    // 32768 / 50 is 655, a fiftieth of full scale, and 20 * log10(1/50) is about -34 dB.
    EXPECT_LT(loudest, 32768 / 50) << "the seam is louder than -34 dBFS";

    audio->PlayMusic("Game/Audios/music_bg.mp3", true);
    Run(1.0);
    ASSERT_TRUE(audio->MusicSource()->IsPlaying());
    EXPECT_TRUE(audio->MusicSource()->Loop());
    EXPECT_EQ(audio->PlayingMusic(), "Game/Audios/music_bg.mp3");
    // Asking for the music already playing neither restarts nor fades it.
    const double at = audio->MusicSource()->Time();
    audio->PlayMusic("Game/Audios/music_bg.mp3", true);
    Run(0.1);
    // A restart would put the time back near 0.1 s, below `at`, and a fade under way would show as
    // a volume below 1.
    EXPECT_GT(audio->MusicSource()->Time(), at);
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 1.0f);
}

TEST_F(AudioManagerTest, VolumesAreClampedAndStored) {
    struct Case {
        float assigned;
        float stored;
    };
    // NaN needs its own case because its comparisons are all false: a plain clamp to 0..1 would
    // let it through, yet 0 must be stored.
    for (const Case c : {Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{0.25f, 0.25f}, Case{std::nanf(""), 0.0f}}) {
        audio->SetMainVolume(c.assigned);
        audio->SetMusicVolume(c.assigned);
        audio->SetSoundVolume(c.assigned);
        // The default of -1 lies outside the allowed range, so a volume that was never written
        // cannot pass for a stored one.
        EXPECT_FLOAT_EQ(env.Settings().GetFloat("mainVolume", -1), c.stored) << c.assigned;
        EXPECT_FLOAT_EQ(env.Settings().GetFloat("musicVolume", -1), c.stored) << c.assigned;
        EXPECT_FLOAT_EQ(env.Settings().GetFloat("soundVolume", -1), c.stored) << c.assigned;
        EXPECT_FLOAT_EQ(audio->MainVolume(), c.stored);
    }
}

TEST_F(AudioManagerTest, QuickEffectsEachGetASourceAndThreeStayIdleAfterwards) {
    // Each round waits until i effects sound together, so the earlier ones must still be playing
    // and none may give up its source to the next.
    for (std::size_t i = 1; i <= 5; ++i) PlayAndWaitForSource("Game/Audios/sound_click.mp3", i);
    Run(0.5);
    EXPECT_EQ(audio->PlayingSoundSourceCount(), 0u);
    // All five effects have ended, but only poolCount sources are kept for reuse.
    EXPECT_EQ(audio->IdleSoundSourceCount(), static_cast<std::size_t>(AudioManager::poolCount));
}

TEST_F(AudioManagerTest, SilentEffectsStartWithTheMainVolumeAtZeroButNotWithTheSoundVolumeAtZero) {
    audio->SetMainVolume(0);
    PlayAndWaitForSource("Game/Audios/sound_click.mp3", 1);
    Run(0.5);
    // The main volume goes back to 1 so that only the sound volume can hold back the second
    // effect.
    audio->SetMainVolume(1);
    audio->SetSoundVolume(0);
    audio->PlaySound("Game/Audios/sound_click.mp3");
    Run(0.1);
    EXPECT_EQ(audio->PlayingSoundSourceCount(), 0u);
    // This is the source the first effect left behind.
    EXPECT_EQ(audio->IdleSoundSourceCount(), 1u);
}

}  // namespace
