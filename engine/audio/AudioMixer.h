// The audio service: decodes clips and makes sources. Two back ends: SdlAudioMixer plays
// through the sound device, SilentAudioMixer plays nothing but keeps every source sounding
// for exactly its clip's length of frame time, so that headless runs and tests can wait
// for sounds to end. Main thread only. Registered as a service of the Application, which
// advances it once per frame with unscaled time (sound does not slow down with the game).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Application;
class AudioClip;
class AudioSource;
class AudioVoice;

class AudioMixer {
public:
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    virtual ~AudioMixer();

    // Registers `mixer` as the application's audio service (replacing an earlier one) and
    // advances it once per frame with unscaled time.
    static AudioMixer& Install(Application& app, std::shared_ptr<AudioMixer> mixer);
    // The current Application's mixer; throws std::logic_error when no application runs or
    // none was installed (the program chooses the device or the silent mixer at start-up).
    static AudioMixer& Current();

    // Decodes MP3, OGG or WAV data; throws AudioError for data it cannot read.
    std::shared_ptr<AudioClip> LoadClip(std::string name, std::span<const uint8_t> data);
    // The same for file bytes held in a string (an audio asset's contents).
    std::shared_ptr<AudioClip> LoadClip(std::string name, std::string_view bytes);
    std::shared_ptr<AudioClip> LoadClipFile(const std::string& path);
    std::shared_ptr<AudioSource> CreateSource();

    // Once per frame: advances silent voices and gives finished voices back.
    virtual void Update(double unscaledDelta) = 0;
    virtual bool IsSilent() const = 0;

    // The format clips are decoded to: the device's, or for a silent mixer without one, what
    // it would ask of the device.
    int Frequency() const { return m_Frequency; }
    int Channels() const { return m_Channels; }
    // Whether this mixer holds the process's mixer device. A silent one takes it (on SDL's
    // dummy output driver) only to decode a WAV file, or when another mixer has it open.
    bool HasDevice() const { return m_HasDevice; }

    // The output rate asked of the device; it may choose another (phones often run at 48 kHz).
    static constexpr int kDefaultFrequency = 44100;

protected:
    // The device mixer opens (or shares) the process's mixer device at once; the silent one
    // when it first needs it.
    AudioMixer(bool silentDevice, int frequency);
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;

private:
    // What the device is asked for (it may choose otherwise).
    static constexpr int kDeviceChannels = 2;
    void AcquireDevice();

    bool m_SilentDevice = false;
    bool m_HasDevice = false;
    int m_Frequency = 0;
    int m_Channels = 0;
};

}  // namespace engine
