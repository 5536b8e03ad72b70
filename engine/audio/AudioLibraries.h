// The sound libraries the engine calls, taken from their shared libraries the first time a
// sound needs them rather than linked: a start-up then maps neither SDL_mixer (with the
// synthesiser, tracker, media-server and GLib libraries it brings) nor the MP3 and Vorbis
// decoders before its first sound. Each library is opened once per process by whichever
// thread asks first (the others wait for it); its functions stay valid for the life of the
// process. A missing library or function is an AudioError naming it. Internal to engine/audio.
#pragma once

#include <SDL_mixer.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <future>

namespace engine::audio_detail {

// X(name): the functions used, by the names the headers give them (a name that a header
// maps to another symbol, such as mpg123_param to mpg123_param2, is looked up by the latter).
#define ORCHARD_MIXER_FUNCTIONS(X) \
    X(Mix_Init)                    \
    X(Mix_Quit)                    \
    X(Mix_OpenAudioDevice)         \
    X(Mix_CloseAudio)              \
    X(Mix_QuerySpec)               \
    X(Mix_AllocateChannels)        \
    X(Mix_HaltChannel)             \
    X(Mix_HookMusic)               \
    X(Mix_LoadWAV_RW)              \
    X(Mix_FreeChunk)

#define ORCHARD_MPG123_FUNCTIONS(X) \
    X(mpg123_init)                  \
    X(mpg123_new)                   \
    X(mpg123_delete)                \
    X(mpg123_plain_strerror)        \
    X(mpg123_strerror)              \
    X(mpg123_param)                 \
    X(mpg123_format_none)           \
    X(mpg123_rates)                 \
    X(mpg123_format)                \
    X(mpg123_open_feed)             \
    X(mpg123_feed)                  \
    X(mpg123_read)                  \
    X(mpg123_getformat)

#define ORCHARD_VORBISFILE_FUNCTIONS(X) \
    X(ov_open_callbacks)                \
    X(ov_clear)                         \
    X(ov_info)                          \
    X(ov_read)

#define ORCHARD_AUDIO_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;

// SDL_mixer: the device, its music hook and WAV decoding.
struct MixerFunctions {
    ORCHARD_MIXER_FUNCTIONS(ORCHARD_AUDIO_FUNCTION_MEMBER)
    static constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
    static const MixerFunctions& Get();
};

// libmpg123: MP3 clips.
struct Mpg123Functions {
    ORCHARD_MPG123_FUNCTIONS(ORCHARD_AUDIO_FUNCTION_MEMBER)
    static constexpr const char* kLibrary = "libmpg123.so.0";
    static const Mpg123Functions& Get();
};

// libvorbisfile: Ogg Vorbis clips.
struct VorbisFileFunctions {
    ORCHARD_VORBISFILE_FUNCTIONS(ORCHARD_AUDIO_FUNCTION_MEMBER)
    static constexpr const char* kLibrary = "libvorbisfile.so.3";
    static const VorbisFileFunctions& Get();
};

#undef ORCHARD_AUDIO_FUNCTION_MEMBER

// Opens the three libraries on a thread of its own, so that the first sound does not wait
// for them; a library that cannot be opened is reported by the first sound that needs it.
// The returned future waits for the thread when it is destroyed.
std::future<void> PreloadAudioLibraries();

}  // namespace engine::audio_detail
