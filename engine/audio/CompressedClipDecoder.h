// Decodes MP3 and Ogg Vorbis clips at their own sample rate with libmpg123 and libvorbisfile,
// then converts them to the device's rate in one pass over the whole clip, as WAV files
// are. A mono clip stays mono (the mix plays it on every channel): a copy per channel would
// double its memory for nothing. SDL_mixer's own decoders resample in a stream and drop its last 12 to 23 ms when
// the file's rate differs from the device's, which makes a looping clip click at each loop.
// Internal to engine/audio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::audio_detail {

struct DecodedClip {
    int channels = 0;  // `channels` of the call, or 1 for a mono clip
    std::vector<int16_t> samples;
};

// The clip's interleaved 16-bit samples at `frequency`, in `channels` or mono; nothing when
// the data is neither MP3 nor Ogg Vorbis (the caller decodes the other formats). Throws
// AudioError for an MP3 or Vorbis stream that cannot be decoded.
std::optional<DecodedClip> DecodeCompressedClip(const std::string& name, std::span<const uint8_t> data, int frequency,
                                                int channels);

}  // namespace engine::audio_detail
