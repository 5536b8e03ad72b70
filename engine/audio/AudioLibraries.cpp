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

// Loads a table once: `resolve(library, table)` fills it and runs any set-up the library
// needs. A throw leaves the flag unset, so the next caller tries again and reports its own
// error.
template <class Table, class Resolve>
const Table& LoadOnce(std::once_flag& once, Table& functions, const char* purpose, Resolve resolve) {
    std::call_once(once, [&] {
        try {
            SharedLibrary library(Table::kLibrary, purpose);
            Table loaded;
            resolve(library, loaded);
            functions = loaded;
        } catch (const SharedLibraryError& e) {
            throw AudioError(std::string("audio: ") + e.what());
        }
    });
    return functions;
}

}  // namespace

const MixerFunctions& MixerFunctions::Get() {
    static std::once_flag once;
    static MixerFunctions functions;
    return LoadOnce(
        once, functions, "the sound device and WAV clips",
        [](const SharedLibrary& library, MixerFunctions& loaded) { ORCHARD_MIXER_FUNCTIONS(ORCHARD_AUDIO_RESOLVE) });
}

const Mpg123Functions& Mpg123Functions::Get() {
    static std::once_flag once;
    static Mpg123Functions functions;
    return LoadOnce(once, functions, "MP3 clips", [](const SharedLibrary& library, Mpg123Functions& loaded) {
        ORCHARD_MPG123_FUNCTIONS(ORCHARD_AUDIO_RESOLVE)
        loaded.mpg123_init();  // a no-op on current versions, required on old ones
    });
}

const VorbisFileFunctions& VorbisFileFunctions::Get() {
    static std::once_flag once;
    static VorbisFileFunctions functions;
    return LoadOnce(once, functions, "Ogg Vorbis clips", [](const SharedLibrary& library, VorbisFileFunctions& loaded) {
        ORCHARD_VORBISFILE_FUNCTIONS(ORCHARD_AUDIO_RESOLVE)
    });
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
