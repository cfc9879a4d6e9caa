/*
 * Builds an AVI file in a string from nested RIFF chunks: the headers, the frames, then an index
 * of where each frame lies. A chunk records its size ahead of its body, so the inner parts are
 * finished before the outer ones wrap them.
 */
#include "tests/support/TestVideo.h"

#include <cstdint>
#include <cstring>

namespace testsupport {

namespace {

// Least significant byte first, as RIFF requires: 0x10 becomes 10 00 00 00.
void u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
std::string chunk(const char* id, const std::string& body) {
    std::string out(id, 4);
    u32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    // The padding byte keeps the next chunk on an even offset and is not counted in the size: a
    // 3-byte body records 3 and takes 12 bytes in all.
    if (body.size() % 2) out.push_back('\0');
    return out;
}
std::string list(const char* kind, const std::string& body) { return chunk("LIST", std::string(kind, 4) + body); }

}  // namespace

std::string TestVideo::avi(int width, int height, int frames, int fps) {
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    // Rows are padded to a multiple of 4 bytes: a width of 10 needs 30 bytes and gets 32.
    const std::uint32_t row = (w * 3 + 3) / 4 * 4;
    const std::uint32_t frameSize = row * h;

    std::string avih;
    // Microseconds per frame, 40000 at 25 fps; fps must not be 0.
    u32(avih, static_cast<std::uint32_t>(1000000 / fps));
    u32(avih, frameSize * static_cast<std::uint32_t>(fps));
    u32(avih, 0);
    u32(avih, 0x10);  // has an index
    u32(avih, static_cast<std::uint32_t>(frames));
    u32(avih, 0);
    u32(avih, 1);
    u32(avih, frameSize);
    u32(avih, w);
    u32(avih, h);
    for (int i = 0; i < 4; ++i) u32(avih, 0);

    std::string strh("vidsDIB ", 8);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u32(strh, 0);
    u32(strh, 1);                                     // scale
    u32(strh, static_cast<std::uint32_t>(fps));       // rate
    u32(strh, 0);
    u32(strh, static_cast<std::uint32_t>(frames));    // length in frames
    u32(strh, frameSize);
    u32(strh, 0xffffffffu);
    u32(strh, 0);
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, static_cast<std::uint16_t>(w));
    u16(strh, static_cast<std::uint16_t>(h));

    std::string strf;
    u32(strf, 40);
    u32(strf, w);
    u32(strf, h);
    u16(strf, 1);
    // Bits per pixel, matching the 3 bytes per pixel in row.
    u16(strf, 24);
    u32(strf, 0);  // uncompressed
    u32(strf, frameSize);
    for (int i = 0; i < 4; ++i) u32(strf, 0);

    const std::string hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

    std::string movi;
    std::string idx1;
    const std::string picture(frameSize, '\x80');
    for (int i = 0; i < frames; ++i) {
        idx1 += "00db";
        u32(idx1, 0x10);  // key frame
        // The offset counts from the "movi" tag, hence the 4, and is taken before the frame is
        // appended. With 100-byte frames the first is at 4 and the second at 112, as each chunk
        // header adds 8.
        u32(idx1, static_cast<std::uint32_t>(4 + movi.size()));
        u32(idx1, frameSize);
        movi += chunk("00db", picture);
    }
    const std::string body = std::string("AVI ") + hdrl + list("movi", movi) + chunk("idx1", idx1);
    return chunk("RIFF", body);
}

}  // namespace testsupport
