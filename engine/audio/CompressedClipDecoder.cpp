/*
 * Turns a whole MP3 or Ogg Vorbis file held in memory into 16-bit samples at a requested rate. The
 * first bytes choose the decoder, which gathers the entire stream at its own rate and channel
 * count into a NativePcm; ToDeviceFormat then converts that with SDL. Data for another decoder
 * comes back as nothing, while a stream that fails to decode or convert throws AudioError. No
 * decoding state is kept from one call to the next.
 */
#include "engine/audio/CompressedClipDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/audio/AudioError.h"
#include "engine/audio/AudioLibraries.h"

namespace engine::audio_detail {

namespace {

// Interleaved 16-bit samples at the rate and channel count the file was made with.
struct NativePcm {
    int frequency = 0;
    int channels = 0;
    std::vector<int16_t> samples;
};

bool LooksLikeMp3(std::span<const uint8_t> d) {
    if (d.size() >= 3 && std::memcmp(d.data(), "ID3", 3) == 0) return true;
    // Without a tag, an MP3 starts with a frame header, whose first eleven bits are set: the whole
    // first byte and the top three bits of the second. FF FB passes, since FB & E0 is E0; a WAV
    // file's "RIFF" does not.
    return d.size() >= 2 && d[0] == 0xFF && (d[1] & 0xE0) == 0xE0;
}

bool LooksLikeOgg(std::span<const uint8_t> d) {
    return d.size() >= 4 && std::memcmp(d.data(), "OggS", 4) == 0;
}

NativePcm DecodeMp3(const std::string& name, std::span<const uint8_t> data) {
    const Mpg123Functions& mpg = Mpg123Functions::Get();
    int error = MPG123_OK;
    // Owning the handle here frees it on the throws below as well as on return.
    std::unique_ptr<mpg123_handle, decltype(mpg.mpg123_delete)> handle(mpg.mpg123_new(nullptr, &error),
                                                                       mpg.mpg123_delete);
    if (!handle) throw AudioError("audio: cannot decode clip '" + name + "': " + mpg.mpg123_plain_strerror(error));
    mpg123_handle* mh = handle.get();
    mpg.mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // 16-bit output at whatever rate and channel count the stream has.
    mpg.mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg.mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg.mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The whole file is fed at once, so the decoder knows where the stream ends and trims
    // the encoder's padding there (gapless decoding).
    if (mpg.mpg123_open_feed(mh) != MPG123_OK || mpg.mpg123_feed(mh, data.data(), data.size()) != MPG123_OK)
        throw AudioError("audio: cannot decode clip '" + name + "': " + mpg.mpg123_strerror(mh));
    NativePcm pcm;
    std::vector<unsigned char> buffer(32768);
    for (;;) {
        std::size_t done = 0;
        const int result = mpg.mpg123_read(mh, buffer.data(), buffer.size(), &done);
        // The format is announced before the samples it applies to. The frequency is still 0 the
        // first time, so any format is accepted; later a repeat of the same one passes, but 44100
        // followed by 48000 is refused, because a clip has a single rate.
        if (result == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg.mpg123_getformat(mh, &rate, &channels, &encoding);
            if (pcm.frequency != 0 && (pcm.frequency != rate || pcm.channels != channels))
                throw AudioError("audio: clip '" + name + "' changes its sample rate or channels part-way");
            pcm.frequency = static_cast<int>(rate);
            pcm.channels = channels;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        // `done` counts bytes, so a full buffer of 32768 adds 16384 samples. They are added before
        // the result is examined, since the read that ends the stream may still deliver some.
        pcm.samples.insert(pcm.samples.end(), samples, samples + done / sizeof(int16_t));
        // All the input was fed before the loop, so a request for more means the end, just as
        // MPG123_DONE does.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            throw AudioError("audio: cannot decode clip '" + name + "': " + mpg.mpg123_strerror(mh));
    }
    // Data that merely began like an MP3, such as a tag with no audio after it, can leave the loop
    // without an error.
    if (pcm.frequency == 0 || pcm.samples.empty())
        throw AudioError("audio: cannot decode clip '" + name + "': no MPEG audio frames in it");
    return pcm;
}

// libvorbisfile reads through these from the clip's bytes in memory.
struct MemoryReader {
    std::span<const uint8_t> data;
    std::size_t at = 0;
};

// Works like fread: it copies at most what is left and returns the number of whole items, 0 at the
// end. With 100 bytes left, a request for 4096 items of size 1 copies 100 and returns 100. The
// subtraction cannot wrap, because reads and seeks keep `at` within the data.
std::size_t ReadMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    const std::size_t wanted = size * count;
    const std::size_t n = std::min(wanted, reader->data.size() - reader->at);
    std::memcpy(out, reader->data.data() + reader->at, n);
    reader->at += n;
    return size ? n / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader->data.size());
    ogg_int64_t to = offset;
    if (whence == SEEK_CUR) to += static_cast<ogg_int64_t>(reader->at);
    if (whence == SEEK_END) to += size;
    // The end itself is a valid position, which the library needs to measure the stream. In 1000
    // bytes, SEEK_END with -200 goes to 800, while SEEK_CUR past 1000 fails and leaves the
    // position as it was.
    if (to < 0 || to > size) return -1;
    reader->at = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->at);
}

// Nothing when the Ogg stream holds no Vorbis (Opus, say: SDL_mixer decodes that).
std::optional<NativePcm> DecodeVorbis(const std::string& name, std::span<const uint8_t> data) {
    const VorbisFileFunctions& vorbis = VorbisFileFunctions::Get();
    MemoryReader reader{data};
    // There is no close callback because the bytes belong to the caller and the reader is a local.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    const int opened = vorbis.ov_open_callbacks(&reader, &file, nullptr, 0, callbacks);
    if (opened == OV_ENOTVORBIS) return std::nullopt;
    if (opened != 0) throw AudioError("audio: cannot decode clip '" + name + "': not a readable Ogg Vorbis stream");
    // Only a successful open needs ov_clear, so the guard is made after the two exits above. It is
    // declared after `file` and `reader` and so runs while both still exist.
    std::unique_ptr<OggVorbis_File, decltype(vorbis.ov_clear)> guard(&file, vorbis.ov_clear);
    const vorbis_info* info = vorbis.ov_info(&file, -1);
    NativePcm pcm;
    pcm.frequency = static_cast<int>(info->rate);
    pcm.channels = info->channels;
    std::vector<char> buffer(32768);
    for (;;) {
        int section = 0;
        const long read = vorbis.ov_read(&file, buffer.data(), static_cast<int>(buffer.size()),
                                         SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (read == 0) break;
        if (read == OV_HOLE) continue;  // a gap in the data: go on with what follows
        if (read < 0) throw AudioError("audio: cannot decode clip '" + name + "': corrupt Vorbis data");
        const vorbis_info* now = vorbis.ov_info(&file, section);
        // An Ogg file may chain several streams, each with its own format; `section` tells which
        // one these samples came from.
        if (now->rate != info->rate || now->channels != info->channels)
            throw AudioError("audio: clip '" + name + "' changes its sample rate or channels part-way");
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        // `read` is in bytes and is often far less than the buffer: 4096 bytes add 2048 samples.
        pcm.samples.insert(pcm.samples.end(), samples, samples + read / static_cast<long>(sizeof(int16_t)));
    }
    if (pcm.samples.empty()) throw AudioError("audio: cannot decode clip '" + name + "': no Vorbis audio in it");
    return pcm;
}

DecodedClip ToDeviceFormat(const std::string& name, NativePcm pcm, int frequency, int channels) {
    // With 2 channels requested, a mono clip keeps 1 and a 6-channel clip is mixed down to 2.
    const int keep = pcm.channels == 1 ? 1 : channels;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), pcm.frequency,
                                        AUDIO_S16SYS, static_cast<Uint8>(keep), frequency);
    if (built < 0) throw AudioError("audio: cannot convert clip '" + name + "': " + SDL_GetError());
    // Zero means that rate and channels already match, so the samples are moved, not converted.
    if (built == 0) return DecodedClip{keep, std::move(pcm.samples)};
    const std::size_t bytes = pcm.samples.size() * sizeof(int16_t);
    // SDL converts in place and needs room for its largest intermediate step: 1000 bytes with a
    // len_mult of 2 take a 2000-byte buffer.
    std::vector<Uint8> work(bytes * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), pcm.samples.data(), bytes);
    // The native samples are copied: let them go before the result is made.
    std::vector<int16_t>().swap(pcm.samples);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) throw AudioError("audio: cannot convert clip '" + name + "': " + SDL_GetError());
    // len_cvt is the size of the result in bytes; whatever lies beyond it in the work buffer is
    // scratch.
    std::vector<int16_t> out(static_cast<std::size_t>(cvt.len_cvt) / sizeof(int16_t));
    std::memcpy(out.data(), work.data(), out.size() * sizeof(int16_t));
    return DecodedClip{keep, std::move(out)};
}

}  // namespace

std::optional<DecodedClip> DecodeCompressedClip(const std::string& name, std::span<const uint8_t> data, int frequency,
                                                int channels) {
    std::optional<NativePcm> pcm;
    if (LooksLikeOgg(data)) {
        pcm = DecodeVorbis(name, data);
    } else if (LooksLikeMp3(data)) {
        pcm = DecodeMp3(name, data);
    }
    // Reached when neither signature matched, or when an Ogg stream turned out to hold no Vorbis.
    if (!pcm) return std::nullopt;
    return ToDeviceFormat(name, std::move(*pcm), frequency, channels);
}

}  // namespace engine::audio_detail
