/*
 * Encodes a 440 Hz sine tone with libsndfile straight into memory. The public methods only choose
 * the format; encode() opens a virtual file whose callbacks work on a MemoryFile, and returns its
 * bytes after closing it.
 */
#include "tests/support/SoundFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

struct MemoryFile {
    std::string bytes;
    // Shared by reading, writing and seeking; it may lie past the end of bytes.
    sf_count_t position = 0;
};

sf_count_t length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = f->position + offset;
    if (whence == SEEK_END) target = static_cast<sf_count_t>(f->bytes.size()) + offset;
    // A target before the start is refused and leaves the position alone.
    if (target < 0) return -1;
    f->position = target;
    return target;
}

sf_count_t read(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // With 10 bytes, position 8 and count 5 this gives 2; at position 12 the difference is
    // negative and becomes 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, static_cast<sf_count_t>(f->bytes.size()) - f->position));
    if (n > 0) std::memcpy(out, f->bytes.data() + f->position, static_cast<std::size_t>(n));
    f->position += n;
    return n;
}

sf_count_t write(const void* in, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(f->position + count);
    // Grows but never shrinks, because going back to rewrite a header must keep the data after it.
    // A gap left by seeking past the end fills with zeros.
    if (f->bytes.size() < end) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->position, in, static_cast<std::size_t>(count));
    f->position += count;
    return count;
}

sf_count_t tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

std::string encode(int format, double seconds, int channels, int rate) {
    MemoryFile file;
    SF_VIRTUAL_IO io{length, seek, read, write, tell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) throw std::runtime_error(std::string("cannot encode sound: ") + sf_strerror(nullptr));
    // Half a second at 22050 Hz gives 11025 frames; in stereo that is 22050 interleaved samples.
    const auto frames = static_cast<sf_count_t>(std::lround(seconds * rate));
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(i * channels + c)] =
                0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate));
        }
    }
    sf_writef_float(sf, samples.data(), frames);
    // Closing writes out what the encoder still holds and completes the header, so the bytes are
    // taken only afterwards.
    sf_close(sf);
    return file.bytes;
}

}  // namespace

std::string SoundFiles::wav(double seconds, int channels, int rate) {
    return encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, seconds, channels, rate);
}

std::string SoundFiles::mp3(double seconds, int channels, int rate) {
    return encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, seconds, channels, rate);
}

}  // namespace testsupport
