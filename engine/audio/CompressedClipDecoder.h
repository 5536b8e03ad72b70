// Decodes MP3 and Ogg Vorbis clips at their own sample rate with libmpg123 and libvorbisfile,
// then converts them to the device's format in one pass over the whole clip, as WAV files
// are. SDL_mixer's own decoders resample in a stream and drop its last 12 to 23 ms when
// the file's rate differs from the device's, which makes a looping clip click at each loop.
// Internal to engine/audio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::audio_detail {

// The clip's interleaved 16-bit samples at `frequency` and `channels`; nothing when the
// data is neither MP3 nor Ogg Vorbis (the caller decodes the other formats). Throws
// AudioError for an MP3 or Vorbis stream that cannot be decoded.
std::optional<std::vector<int16_t>> DecodeCompressedClip(const std::string& name, std::span<const uint8_t> data,
                                                         int frequency, int channels);

}  // namespace engine::audio_detail
