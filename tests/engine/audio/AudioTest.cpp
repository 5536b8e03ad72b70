/*
 * Checks decoding, playing time and mixing of sounds on two mixers. The silent one is stepped by
 * hand in fixed frames, so playing times can be compared as exact frame counts. The device one
 * runs a real audio thread on SDL's dummy driver, so its tests poll against a deadline and allow
 * tolerances. In both, a clip is loaded by the mixer, given to a source and played, usually from a
 * tone generated in memory. The final tests install the silent mixer in an Application, whose
 * frames then drive it, and load clips by asset address.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioError.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioMixer.h"
#include "engine/audio/SilentAudioMixer.h"
#include "engine/core/Application.h"
#include "tests/support/FrameWait.h"

namespace engine {
namespace {

// A mono 16-bit WAV file of a 440 Hz tone.
std::vector<uint8_t> ToneWav(double seconds, int rate = 44100) {
    // Rounded and not truncated, so that a product landing just under a whole number loses no
    // frame. Half a second at 44100 Hz gives 22050 frames, or 44100 bytes of two-byte samples.
    const auto frames = static_cast<uint32_t>(std::lround(seconds * rate));
    const uint32_t dataBytes = frames * 2;
    std::vector<uint8_t> wav;
    // Appends values exactly as they lie in memory. WAV fields are little-endian, so this relies
    // on a little-endian host.
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        wav.insert(wav.end(), b, b + n);
    };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the header takes 44 bytes, so 36 of them
    // count, plus the samples. Half a second at 44100 Hz gives 36 + 44100 = 44136.
    u32(36 + dataBytes);
    put("WAVEfmt ", 8);
    // Size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: one mono frame is 2 bytes, so 44100 Hz gives 88200. The next two fields
    // are the bytes per frame and the bits per sample and must agree with it.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    put("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // The peak of 8000 leaves headroom in the 16-bit range, and the loudness test further down
        // depends on this exact level.
        const auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        u16(static_cast<uint16_t>(s));
    }
    return wav;
}

class SilentMixer : public ::testing::Test {
protected:
    // Frames of a 60 fps manual clock until the source stops; -1 if it never does.
    int FramesUntilStopped(AudioSource& source, int limit = 10000) {
        // Updates first and looks afterwards, so the result is the number of updates the source
        // needed, counted from 1. The limit keeps a source that never ends from hanging the test.
        for (int frame = 1; frame <= limit; ++frame) {
            mixer.Update(kFrame);
            if (!source.IsPlaying()) return frame;
        }
        return -1;
    }
    static constexpr double kFrame = 1.0 / 60;

    SilentAudioMixer mixer;
};

TEST_F(SilentMixer, DecodesWavMp3AndOggWithTheirLengths) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        double tolerance;  // lossy encoders pad the end by a few milliseconds
    };
    // A file that cannot be opened gives an empty vector, which the loop below reports by clip
    // name before trying to decode it.
    auto readFile = [](const std::string& path) {
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
            std::fclose(f);
        }
        return bytes;
    };
    // Bytes as an asset holds them, in a string.
    auto asText = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    const std::string oggText = asText(readFile(AUDIO_FIXTURES "/tone_0_5s.ogg"));
    // Goes through the overload that takes text, while the cases below pass byte vectors.
    EXPECT_NEAR(mixer.LoadClip("asset.ogg", std::string_view(oggText))->Length(), 0.5, 0.06);
    const Case cases[] = {
        {"tone.wav", ToneWav(0.5), 1e-3},
        {"tone_0_5s.mp3", readFile(AUDIO_FIXTURES "/tone_0_5s.mp3"), 0.06},
        {"tone_0_5s.ogg", readFile(AUDIO_FIXTURES "/tone_0_5s.ogg"), 0.06},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.data.empty()) << c.name;
        auto clip = mixer.LoadClip(c.name, c.data);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_NEAR(clip->Length(), 0.5, c.tolerance) << c.name;
        // The clip reports the mixer's rate and not the file's, because samples are converted
        // while loading.
        EXPECT_EQ(clip->Frequency(), mixer.Frequency());
    }
}

// Phones often run their output at 48 kHz while clips are made at 44.1 kHz (or the other
// way round): a clip converted to the device's rate keeps its whole length, and its tone
// runs to its last frame, so that it loops without a click.
TEST(ClipDecoding, ClipsKeepTheirWholeLengthAtEveryDeviceRate) {
    auto readFile = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    struct Clip {
        const char* name;
        std::vector<uint8_t> data;
    };
    const Clip clips[] = {
        {"tone.wav", ToneWav(0.5)},
        {"tone_48k.wav", ToneWav(0.5, 48000)},
        {"tone_0_5s.mp3", readFile(AUDIO_FIXTURES "/tone_0_5s.mp3")},
        {"tone_0_5s_48k.mp3", readFile(AUDIO_FIXTURES "/tone_0_5s_48k.mp3")},
        {"tone_0_5s.ogg", readFile(AUDIO_FIXTURES "/tone_0_5s.ogg")},
        {"tone_0_5s_48k.ogg", readFile(AUDIO_FIXTURES "/tone_0_5s_48k.ogg")},
    };
    // The clips come in both rates, so each one is loaded once as it is and once converted. Half a
    // second must become 22050 frames at 44100 Hz and 24000 at 48000 Hz, whatever the source rate
    // was.
    for (const int rate : {44100, 48000}) {
        SilentAudioMixer mixer(rate);
        ASSERT_EQ(mixer.Frequency(), rate);
        for (const auto& c : clips) {
            ASSERT_FALSE(c.data.empty()) << c.name;
            auto clip = mixer.LoadClip(c.name, c.data);
            EXPECT_EQ(clip->Frequency(), rate);
            // Half a second, to a few frames of the resampler's rounding.
            EXPECT_NEAR(static_cast<double>(clip->Frames()), rate / 2.0, 4) << c.name << " at " << rate << " Hz";
            // The last 5 ms still carry the tone at its level, not silence or a fade.
            const auto& samples = clip->Samples();
            // One 200th of a second is 5 ms: 220 frames at 44100 Hz after integer division, 240 at
            // 48000 Hz.
            const std::size_t frames = clip->Frames(), tail = static_cast<std::size_t>(rate / 200);
            // Also keeps the unsigned subtraction frames - tail in the loop from wrapping round.
            ASSERT_GT(frames, tail);
            double all = 0, end = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                // Samples are interleaved, so stepping by the channel count reads the first
                // channel of each frame.
                const double v = samples[i * clip->Channels()];
                all += v * v;
                if (i >= frames - tail) end += v * v;
            }
            // Compares root mean square levels. A sine with a peak of 8000 has a level of about
            // 5657, so its tail may differ by about 566. The tail covers 2.2 waves of 440 Hz and
            // not a whole number, so some difference is normal, but silence or a fade falls well
            // outside.
            EXPECT_NEAR(std::sqrt(end / tail), std::sqrt(all / frames), 0.1 * std::sqrt(all / frames))
                << c.name << " at " << rate << " Hz";
        }
    }
}

TEST_F(SilentMixer, SourcePlaysForExactlyTheClipLength) {
    auto clip = mixer.LoadClip("half", ToneWav(0.5));
    auto source = mixer.CreateSource();
    source->SetClip(clip);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Half a second divided by 1/60 is 30 frames. The small subtraction keeps a floating-point
    // result just above 30 from being rounded up to 31.
    const int expected = static_cast<int>(std::ceil(clip->Length() / kFrame - 1e-6));
    EXPECT_EQ(FramesUntilStopped(*source), expected);
    // A source that ran out is back at the start, not left at the clip's end.
    EXPECT_EQ(source->Time(), 0);
}

TEST_F(SilentMixer, PitchScalesPlayingTimeAndRejectsNonPositiveValues) {
    auto clip = mixer.LoadClip("half", ToneWav(0.5));
    auto source = mixer.CreateSource();
    source->SetClip(clip);
    source->SetPitch(2);
    source->Play();
    // At double pitch the half second is used up in 0.25 s, which is 15 frames.
    EXPECT_EQ(FramesUntilStopped(*source), 15);
    // NAN and INFINITY are tried as well because a plain "not above zero" comparison would let
    // both through. After each refusal the earlier pitch of 2 must still stand.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) EXPECT_THROW(source->SetPitch(bad), std::invalid_argument) << bad;
    EXPECT_EQ(source->Pitch(), 2);
}

TEST_F(SilentMixer, PauseHoldsPositionLoopWrapsAndStopEnds) {
    auto clip = mixer.LoadClip("half", ToneWav(0.5));
    auto source = mixer.CreateSource();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    // 15 frames of 1/60 s bring the position to 0.25 s, half way through the clip.
    for (int i = 0; i < 15; ++i) mixer.Update(kFrame);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // Far longer than the clip itself, so any movement during the pause would show in the
    // position.
    for (int i = 0; i < 100; ++i) mixer.Update(kFrame);
    EXPECT_NEAR(source->Time(), 0.25, 1e-6);
    source->UnPause();
    // 30 frames add 0.5 s to the 0.25 s already played. The 0.75 s reached is one clip length too
    // far, so the loop brings it back to 0.25 s.
    for (int i = 0; i < 30; ++i) mixer.Update(kFrame);  // past the end: wraps
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 1e-6);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
}

TEST_F(SilentMixer, ManySourcesPlayAtOnceAndEndIndependently) {
    auto shortClip = mixer.LoadClip("short", ToneWav(0.1));
    auto longClip = mixer.LoadClip("long", ToneWav(0.5));
    std::vector<std::shared_ptr<AudioSource>> sources;
    for (int i = 0; i < 40; ++i) {
        auto s = mixer.CreateSource();
        // Odd indexes get the long clip and even ones the short, 20 sources of each.
        s->SetClip(i % 2 ? longClip : shortClip);
        s->Play();
        sources.push_back(s);
    }
    EXPECT_EQ(mixer.ActiveVoiceCount(), 40);
    // At 0.2 s the 0.1 s clips are over and the 0.5 s clips are not, so exactly the 20 long ones
    // remain.
    for (int i = 0; i < 12; ++i) mixer.Update(kFrame);  // 0.2 s
    EXPECT_EQ(mixer.ActiveVoiceCount(), 20);
    // The vector holds the test's only references. The count falling to zero with no update in
    // between shows that the mixer does not keep a dropped source playing.
    sources.clear();  // a source that goes away stops
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(SilentMixer, SourceWithoutClipDoesNotPlayAndVolumeIsClamped) {
    auto source = mixer.CreateSource();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // An out-of-range volume is moved to the nearest limit, unlike an invalid pitch, which throws.
    source->SetVolume(1.5f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-2);
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(SilentMixer, UndecodableDataIsAnError) {
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd'};
    EXPECT_THROW(mixer.LoadClip("junk", junk), AudioError);
    // What looks like the start of an MP3 or Ogg file but holds no audio.
    for (const char* start : {"ID3", "\xFF\xFB", "OggS"})
        EXPECT_THROW(mixer.LoadClip("fake", std::string(start) + std::string(600, 'x')), AudioError) << start;
    EXPECT_THROW(mixer.LoadClip("empty", std::string_view()), AudioError);
    // A file that cannot be read gives the same error type as bytes that cannot be decoded, so
    // callers need to catch only one.
    EXPECT_THROW(mixer.LoadClipFile("/nonexistent/clip.mp3"), AudioError);
}

// Opening the device starts SDL's audio subsystem and a device thread that closing must wait
// for; a silent run has no use for either until a WAV file needs SDL_mixer to decode it.
TEST(SilentMixerDevice, OpensTheDeviceOnlyForAWavFileAndClosesItWithItself) {
    // SDL's audio state belongs to the whole process, so a mixer left alive elsewhere would make
    // every later check here meaningless. The test stops at once in that case.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no mixer is alive";
    std::ifstream file(AUDIO_FIXTURES "/tone_0_5s.mp3", std::ios::binary);
    const std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    {
        // The block ends the life of the mixer, its source and its clips before the final check of
        // the subsystem.
        SilentAudioMixer mixer;
        auto source = mixer.CreateSource();
        source->SetClip(mixer.LoadClip("tone_0_5s.mp3", mp3));
        source->Play();
        mixer.Update(1.0 / 60);
        EXPECT_TRUE(source->IsPlaying());
        // Decoding and playing an MP3 has needed no device so far. Only the WAV below changes
        // that, so the order of the two loads matters.
        EXPECT_FALSE(mixer.HasDevice());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

        auto clip = mixer.LoadClip("tone.wav", ToneWav(0.25));
        EXPECT_TRUE(mixer.HasDevice());
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_NEAR(clip->Length(), 0.25, 1e-3);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the last mixer closes the subsystem it started";
}

// The device mixer on SDL's dummy output driver: a real audio thread, no sound card.
class DeviceMixer : public ::testing::Test {
protected:
    // SDL reads this variable when its audio starts, so it has to be set before the test body
    // creates a mixer. It is removed afterwards so that later tests do not inherit it.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(DeviceMixer, PlaysManySourcesAtOnce) {
    SdlAudioMixer mixer;
    // Only one device mixer may exist at a time; the second constructor must throw and leave the
    // first working.
    EXPECT_THROW(SdlAudioMixer second, AudioError);
    // Playback runs in real time here, so the clip is long enough that no source should end by
    // itself during the checks.
    auto clip = mixer.LoadClip("tone", ToneWav(2));
    std::vector<std::shared_ptr<AudioSource>> sources;
    // Twenty is more than the 8 channels SDL_mixer provides by default, so the mixer has to make
    // room for the rest.
    for (int i = 0; i < 20; ++i) {
        auto s = mixer.CreateSource();
        s->SetClip(clip);
        s->SetVolume(0.5f);
        s->Play();
        sources.push_back(s);
    }
    for (auto& s : sources) EXPECT_TRUE(s->IsPlaying());
    sources[0]->Pause();
    EXPECT_FALSE(sources[0]->IsPlaying());
    EXPECT_TRUE(sources[0]->IsPaused());
    sources[0]->UnPause();
    EXPECT_TRUE(sources[0]->IsPlaying());
    sources[1]->Stop();
    EXPECT_FALSE(sources[1]->IsPlaying());
    EXPECT_TRUE(sources[2]->IsPlaying());
}

// What the device is sent, caught after everything is mixed (on the audio thread).
struct OutputCapture {
    std::mutex mutex;
    std::vector<int16_t> samples;
    // Counts single samples over all channels, not frames. It must be set before the tap is
    // installed, because with zero nothing is stored and Full() is true at once.
    std::size_t wanted = 0;

    // Static because SDL_mixer takes a plain function pointer and passes the object back as self.
    // The copy is cut to what is still wanted, so the vector never grows past that number and the
    // subtraction cannot go below zero. The bytes are read as 16-bit samples.
    static void Tap(void* self, Uint8* stream, int bytes) {
        auto* capture = static_cast<OutputCapture*>(self);
        std::lock_guard lock(capture->mutex);
        const auto* in = reinterpret_cast<const int16_t*>(stream);
        const std::size_t n =
            std::min(static_cast<std::size_t>(bytes) / sizeof(int16_t), capture->wanted - capture->samples.size());
        capture->samples.insert(capture->samples.end(), in, in + n);
    }
    // Takes the lock because the test thread polls while the audio thread is still appending.
    bool Full() {
        std::lock_guard lock(mutex);
        return samples.size() >= wanted;
    }
};

// Sources add up in the mix: eight tones at -12 dBFS in step make +6 dBFS, which the mix
// brings under full scale by turning the gain down, without cutting the wave off; a tone
// alone passes at its own level.
TEST_F(DeviceMixer, LoudSourcesTogetherStayUnderFullScaleAndOneAloneKeepsItsLevel) {
    SdlAudioMixer mixer(48000);
    auto clip = mixer.LoadClip("tone", ToneWav(2, 48000));  // peaks of 8000: -12 dBFS
    // Plays count copies of the tone from their start and returns the largest absolute sample sent
    // out. The sources end with the call, so one measurement does not add to the next.
    auto peakOf = [&](int count) {
        std::vector<std::shared_ptr<AudioSource>> sources;
        for (int i = 0; i < count; ++i) {
            sources.push_back(mixer.CreateSource());
            sources.back()->SetClip(clip);
            sources.back()->Play();
        }
        OutputCapture capture;
        // At 48000 Hz this is 12000 frames times the channel count.
        capture.wanted = static_cast<std::size_t>(mixer.Frequency() / 4 * mixer.Channels());  // a quarter second
        Mix_SetPostMix(&OutputCapture::Tap, &capture);
        const auto start = std::chrono::steady_clock::now();
        while (!capture.Full() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Must come before capture goes out of scope, since the audio thread holds a pointer to
        // it. SDL_mixer swaps the callback under its audio lock, so afterwards the samples can be
        // read without locking.
        Mix_SetPostMix(nullptr, nullptr);
        EXPECT_TRUE(capture.Full()) << count;
        int peak = 0;
        for (const int16_t s : capture.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    };
    // A lone tone may differ by 160, or 2 percent, from its own peak, so the gain control must
    // leave it alone.
    EXPECT_NEAR(peakOf(1), 8000, 160);
    // Unlimited, eight tones in step would peak at 64000 and twenty at 160000, both beyond the
    // 16-bit limit of 32767. Either way the peak has to land between about 26214 and 29490.
    for (const int count : {8, 20}) {
        const int peak = peakOf(count);
        EXPECT_LT(peak, 0.9 * 32767) << count << " sources";  // never clipped at full scale
        EXPECT_GT(peak, 0.8 * 32767) << count << " sources";  // limited, not turned down to nothing
    }
}

TEST_F(DeviceMixer, ShortClipEndsByItselfFasterAtHigherPitch) {
    SdlAudioMixer mixer;
    auto clip = mixer.LoadClip("blip", ToneWav(0.2));
    // Measures wall time from just before Play() until the source reports its end. If the deadline
    // passes first, the check after the loop fails.
    auto timeToEnd = [&](float pitch) {
        auto source = mixer.CreateSource();
        source->SetClip(clip);
        source->SetPitch(pitch);
        const auto start = std::chrono::steady_clock::now();
        source->Play();
        // The device consumes samples in real time; poll with a generous bound.
        while (source->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(source->IsPlaying());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double normal = timeToEnd(1);
    const double fast = timeToEnd(4);
    // The clip lasts 0.2 s, and the lower bound leaves room for the device taking samples in
    // blocks. At pitch 4 it needs about 0.05 s, but only the order of the two times is checked, as
    // exact values depend on scheduling.
    EXPECT_GT(normal, 0.15);
    EXPECT_LT(fast, normal);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(AudioService, InstalledSilentMixerPlaysAClipForItsLengthOfFrames) {
    Application app;  // manual clock, 60 frames a second
    // With no mixer installed, asking for the current one is an error and not a null result.
    EXPECT_THROW(AudioMixer::Current(), std::logic_error);
    AudioMixer::Install(app, std::make_shared<SilentAudioMixer>());
    AudioMixer& mixer = AudioMixer::Current();
    EXPECT_TRUE(mixer.IsSilent());
    auto source = mixer.CreateSource();
    source->SetClip(mixer.LoadClip("click", ToneWav(0.25)));
    source->Play();
    app.SetTimeScale(0);  // sound keeps its pace when the game is paused
    // 0.25 s at 60 frames a second is 15 frames, far below the limit of 1000. If the mixer
    // followed the scaled time, the sound would never end and the limit would be reached.
    EXPECT_TRUE(app.RunUntil([&] { return !source->IsPlaying(); }, 1000));
    EXPECT_EQ(app.Frame().frameCount, 15);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(AudioService, ClipsLoadByAssetAddressThroughTheInstalledMixer) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time from sharing, and then deleting, one folder.
    const fs::path folder = fs::temp_directory_path() / ("orchard-audio-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Game/Audios");
    const auto wav = ToneWav(0.3);
    // The stream is a temporary, so it is closed and its data written out by the end of the
    // statement, before anything loads the file.
    std::ofstream(folder / "Game/Audios/sound_click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(folder / "Game/Audios/notes.txt") << "not a sound";
    {
        // The application and its asset loader are gone before the folder is deleted.
        Application app;
        AssetLoader::Install(app, AssetLoaderOptions{folder, folder});
        AudioMixer::Install(app, std::make_shared<SilentAudioMixer>());
        auto clip = test::AwaitResult(app, LoadAudioClipAsync("Game/Audios/sound_click.wav"));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), "Game/Audios/sound_click.wav");
        EXPECT_NEAR(clip->Length(), 0.3, 1e-3);
        // An address with no file yields null, whereas a file that exists but cannot be decoded
        // fails the task with AssetLoadError, as the text file shows next.
        EXPECT_EQ(test::AwaitResult(app, LoadAudioClipAsync("Game/Audios/missing.mp3")), nullptr);
        auto text = LoadAudioClipAsync("Game/Audios/notes.txt");
        // Runs the task to its end without reading the result, so that the exception appears only
        // in the check that expects it.
        ASSERT_TRUE(test::RunUntilCompleted(app, text));
        EXPECT_THROW(text.Result(), AssetLoadError);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace engine
