/*
 * Decodes sound bytes held in memory into interleaved floats by giving libsndfile callbacks over a
 * MemoryReader. decode() checks the header, then pulls chunks until no frames come back, and only
 * then builds the clip. Failures leave through one helper that stores the reason and returns null.
 */
#include "engine/media/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// libsndfile reads through these callbacks, so a clip never touches the file system.
struct MemoryReader {
    std::string_view bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size()); }

// An offset with SEEK_SET is used as it is. With 100 bytes, SEEK_END and -10 give 90; moving on 20
// from there with SEEK_CUR gives 110, held to 100. A target before the start returns -1 and leaves
// the position alone.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(r->bytes.size());
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target = r->position + offset;
    if (whence == SEEK_END) target = size + offset;
    if (target < 0) return -1;
    r->position = std::min(target, size);
    return r->position;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(r->bytes.size());
    // Near the end the read is short: at position 90 of 100, a request for 20 copies 10, and the
    // next one returns 0.
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - r->position));
    if (n > 0) std::memcpy(out, r->bytes.data() + r->position, static_cast<std::size_t>(n));
    r->position += n;
    return n;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryReader*>(user)->position; }

}  // namespace

AudioClip::AudioClip(int channels, int frequency, std::vector<float> interleaved)
    : channels_(channels), frequency_(frequency), data_(std::move(interleaved)) {}

std::shared_ptr<AudioClip> AudioClip::decode(std::string_view encoded, std::string* error) {
    auto fail = [error](std::string reason) -> std::shared_ptr<AudioClip> {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    if (encoded.empty()) return fail("no bytes");
    MemoryReader reader{encoded};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    // A failed open leaves no handle to ask, so the null argument fetches the library's general
    // error.
    if (!file) return fail(sf_strerror(nullptr));
    // Closes the handle on each return below. Being declared after reader and io, it is destroyed
    // before them, while sf_close can still use them.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 1) return fail("no channels or no sample rate");
    // The header's frame count is not trusted: read until the data ends.
    std::vector<float> samples;
    // The size counts floats, not frames: 4096 stereo frames need 8192.
    std::vector<float> chunk(static_cast<std::size_t>(4096) * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(file, chunk.data(), 4096);
        if (frames <= 0) break;
        const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(info.channels);
        // Tested before the insert, so samples never grows past the limit, which counts the floats
        // of all channels together.
        if (samples.size() + count > MAX_SAMPLES) return fail("the sound is too long");
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    // The loop ends the same way at the end of the data and on a read error, so the error state
    // tells them apart; a sound that breaks off with an error is refused whole.
    if (sf_error(file) != SF_ERR_NO_ERROR) return fail(sf_strerror(file));
    if (samples.empty()) return fail("no sound in the file");
    return std::make_shared<AudioClip>(info.channels, info.samplerate, std::move(samples));
}

}  // namespace engine
