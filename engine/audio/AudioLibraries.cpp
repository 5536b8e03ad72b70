#include "engine/audio/AudioLibraries.h"

#include <mutex>
#include <string>

#include "engine/audio/AudioError.h"
#include "engine/core/SharedLibrary.h"

// The name is expanded before it is quoted, so that a function the header maps to another
// name is looked up by the symbol it stands for.
#define ORCHARD_AUDIO_SYMBOL_NAME(name) #name
#define ORCHARD_AUDIO_SYMBOL(name) ORCHARD_AUDIO_SYMBOL_NAME(name)
#define ORCHARD_AUDIO_RESOLVE(name) library.Resolve(loaded.name, ORCHARD_AUDIO_SYMBOL(name));

namespace engine::audio_detail {
namespace {

AudioError AudioErrorFrom(const SharedLibraryError& e) {
    return AudioError(std::string("audio: ") + e.what());
}

}  // namespace

// Each table is loaded once; a throw leaves its flag unset, so the next caller tries again
// and reports its own error.

const MixerFunctions& MixerFunctions::Get() {
    static std::once_flag once;
    static MixerFunctions functions;
    std::call_once(once, [] {
        try {
            SharedLibrary library(kLibrary, "the sound device and WAV clips");
            MixerFunctions loaded;
            ORCHARD_MIXER_FUNCTIONS(ORCHARD_AUDIO_RESOLVE)
            functions = loaded;
        } catch (const SharedLibraryError& e) {
            throw AudioErrorFrom(e);
        }
    });
    return functions;
}

const Mpg123Functions& Mpg123Functions::Get() {
    static std::once_flag once;
    static Mpg123Functions functions;
    std::call_once(once, [] {
        try {
            SharedLibrary library(kLibrary, "MP3 clips");
            Mpg123Functions loaded;
            ORCHARD_MPG123_FUNCTIONS(ORCHARD_AUDIO_RESOLVE)
            loaded.mpg123_init();  // a no-op on current versions, required on old ones
            functions = loaded;
        } catch (const SharedLibraryError& e) {
            throw AudioErrorFrom(e);
        }
    });
    return functions;
}

const VorbisFileFunctions& VorbisFileFunctions::Get() {
    static std::once_flag once;
    static VorbisFileFunctions functions;
    std::call_once(once, [] {
        try {
            SharedLibrary library(kLibrary, "Ogg Vorbis clips");
            VorbisFileFunctions loaded;
            ORCHARD_VORBISFILE_FUNCTIONS(ORCHARD_AUDIO_RESOLVE)
            functions = loaded;
        } catch (const SharedLibraryError& e) {
            throw AudioErrorFrom(e);
        }
    });
    return functions;
}

std::future<void> PreloadAudioLibraries() {
    return std::async(std::launch::async, [] {
        try {
            MixerFunctions::Get();
            Mpg123Functions::Get();
            VorbisFileFunctions::Get();
        } catch (const AudioError&) {
            // Reported, with its reason, by the first sound that needs the library.
        }
    });
}

}  // namespace engine::audio_detail
