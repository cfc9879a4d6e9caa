#!/usr/bin/env python3
"""Writes the sample app's small media files: PNG pictures, one WAV clip and two AVI videos.

Only the standard library is used, so the files can be made again anywhere:
    python3 sample/generate_media.py
The results are committed; run this only after changing the list below.
"""
import math
import os
import struct
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BUCKET = os.path.join(HERE, "bucket", "havenstad-citywalks")

# file (relative to sample/) -> (width, height, background, foreground, pattern)
PICTURES = {
    "bucket/havenstad-citywalks/media/images/marker.png": (24, 32, "#1f6fb2", "#ffffff", "dot"),
    "bucket/havenstad-citywalks/media/images/tutorial-app-1.png": (64, 96, "#1f6fb2", "#f2c14e", "stripes"),
    "bucket/havenstad-citywalks/media/images/tutorial-app-2.png": (64, 96, "#4e9a3a", "#f2c14e", "stripes"),
    "bucket/havenstad-citywalks/media/images/tutorial-route-harbour.png": (64, 96, "#16507f", "#ffffff", "cross"),
    "bucket/havenstad-citywalks/media/images/tutorial-route-treasure.png": (64, 96, "#8a5a18", "#f2c14e", "cross"),
    "bucket/havenstad-citywalks/media/images/route-1001.png": (64, 40, "#1f6fb2", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/route-1002.png": (64, 40, "#8a5a18", "#f2c14e", "stripes"),
    "bucket/havenstad-citywalks/media/images/route-1003.png": (64, 40, "#a23b3b", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/route-2001.png": (64, 40, "#4e9a3a", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/route-2002.png": (64, 40, "#6b7a2a", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/route-2003.png": (64, 40, "#7f7f7f", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/poi-crane.png": (48, 48, "#3a6ea5", "#f2c14e", "cross"),
    "bucket/havenstad-citywalks/media/images/poi-fishmarket.png": (48, 48, "#2e8b8b", "#ffffff", "dot"),
    "bucket/havenstad-citywalks/media/images/poi-pierhead.png": (48, 48, "#16507f", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/poi-lighthouse.png": (48, 48, "#c0392b", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/poi-quay.png": (48, 48, "#a23b3b", "#f2c14e", "dot"),
    "bucket/havenstad-citywalks/media/images/poi-dunes.png": (48, 48, "#d9b55a", "#4e9a3a", "dot"),
    "bucket/havenstad-citywalks/media/images/poi-polder.png": (48, 48, "#6b7a2a", "#ffffff", "cross"),
    "bucket/havenstad-citywalks/media/images/treasure-found.png": (48, 48, "#f2c14e", "#8a5a18", "cross"),
    "bucket/havenstad-citywalks/media/images/treasure-hidden.png": (48, 48, "#7f7f7f", "#3c3c3c", "cross"),
    "bucket/havenstad-citywalks/media/images/compass-background.png": (64, 64, "#16507f", "#ffffff", "ring"),
    "bucket/havenstad-citywalks/media/images/compass-arrow.png": (32, 64, "#00000000", "#f2c14e", "arrow"),
    "bucket/havenstad-citywalks/media/images/compass-overlay.png": (64, 64, "#00000000", "#ffffff", "ring"),
    "bucket/havenstad-citywalks/media/images/compass-screen.png": (64, 96, "#0b2f4c", "#16507f", "stripes"),
    "bucket/havenstad-citywalks/media/images/retailer-cafe.png": (48, 48, "#8a5a18", "#ffffff", "dot"),
    "bucket/havenstad-citywalks/media/images/retailer-books.png": (48, 48, "#3a6ea5", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/images/retailer-museum.png": (48, 48, "#5b4b8a", "#ffffff", "cross"),
    "bucket/havenstad-citywalks/media/images/discount-coffee.png": (48, 24, "#f2c14e", "#8a5a18", "stripes"),
    "bucket/havenstad-citywalks/media/images/discount-books.png": (48, 24, "#f2c14e", "#3a6ea5", "stripes"),
    "bucket/havenstad-citywalks/media/images/discount-museum.png": (48, 24, "#f2c14e", "#5b4b8a", "stripes"),
    "bucket/havenstad-citywalks/media/images/event-festival.png": (64, 40, "#c0392b", "#f2c14e", "stripes"),
    "bucket/havenstad-citywalks/media/images/event-nightmarket.png": (64, 40, "#0b2f4c", "#f2c14e", "dot"),
    "bucket/havenstad-citywalks/media/images/event-lighthouse-tour.png": (64, 40, "#c0392b", "#ffffff", "cross"),
    "bucket/havenstad-citywalks/media/images/apppoi-visitors.png": (48, 48, "#1f6fb2", "#ffffff", "dot"),
    "bucket/havenstad-citywalks/media/images/apppoi-parking.png": (48, 48, "#3c3c3c", "#ffffff", "cross"),
    "bucket/havenstad-citywalks/media/images/apppoi-station.png": (48, 48, "#a23b3b", "#ffffff", "stripes"),
    "bucket/havenstad-citywalks/media/panoramas/pierhead-360.png": (256, 128, "#87b7e0", "#16507f", "horizon"),
    "bucket/havenstad-citywalks/media/textures/crane-rust.png": (32, 32, "#8a4a2a", "#c07040", "stripes"),
    "bucket/havenstad-citywalks/media/textures/selfie-frame.png": (64, 96, "#00000000", "#f2c14e", "frame"),
    "bucket/havenstad-citywalks/builds/3/expansion/welcome.png": (64, 96, "#1f6fb2", "#ffffff", "frame"),
    "packages/citywalk-shared/textures/logo.png": (32, 32, "#1f6fb2", "#ffffff", "dot"),
    "packages/poi-harbour-crane/textures/crane.png": (32, 32, "#f2c14e", "#3c3c3c", "cross"),
    "packages/poi-treasure-chest/textures/chest.png": (32, 32, "#8a5a18", "#f2c14e", "frame"),
}


def colour(text):
    text = text.lstrip("#")
    r, g, b = int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)
    a = int(text[6:8], 16) if len(text) == 8 else 255
    return (r, g, b, a)


def inside(pattern, x, y, w, h):
    u, v = (x + 0.5) / w, (y + 0.5) / h
    if pattern == "dot":
        return (u - 0.5) ** 2 + (v - 0.5) ** 2 < 0.09
    if pattern == "stripes":
        return (x + y) // 6 % 2 == 0
    if pattern == "cross":
        return abs(u - 0.5) < 0.1 or abs(v - 0.5) < 0.1
    if pattern == "ring":
        d = math.hypot(u - 0.5, v - 0.5)
        return 0.38 < d < 0.46
    if pattern == "arrow":
        return v < 0.45 and abs(u - 0.5) < v * 1.1 or v >= 0.45 and abs(u - 0.5) < 0.12
    if pattern == "frame":
        return u < 0.08 or u > 0.92 or v < 0.06 or v > 0.94
    if pattern == "horizon":
        return v > 0.55 + 0.05 * math.sin(u * 12)
    return False


def png(w, h, background, foreground, pattern):
    bg, fg = colour(background), colour(foreground)
    rows = b"".join(
        b"\x00" + b"".join(bytes(fg if inside(pattern, x, y, w, h) else bg) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write_wav(path, seconds=1.0, rate=8000):
    # Two soft bell strokes: small, and audible enough to tell that playback works.
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate)
        frames = bytearray()
        for i in range(int(seconds * rate)):
            t = i / rate
            strike = t if t < 0.5 else t - 0.5
            value = math.sin(2 * math.pi * 660 * t) * math.exp(-6 * strike) * 0.6
            frames.append(int(128 + 127 * value))
        out.writeframes(bytes(frames))


# file (relative to sample/) -> (width, height, frames, frames per second, grey level)
VIDEOS = {
    # the video POI's screen: 16:9, 2 seconds
    "bucket/havenstad-citywalks/media/videos/quay-screen.avi": (32, 18, 20, 10, 0x60),
    # the video POI's final video, full screen in portrait: 1 second
    "bucket/havenstad-citywalks/media/videos/quay-final.avi": (18, 32, 10, 10, 0xa0),
}


def avi(w, h, frames, fps, grey):
    # Uncompressed 24-bit frames with the index a real writer puts at the end: the smallest
    # file a video library reads as a real video with a length and a picture size.
    def chunk(kind, body):
        return kind + struct.pack("<I", len(body)) + body + (b"\x00" if len(body) % 2 else b"")

    def riff_list(kind, body):
        return chunk(b"LIST", kind + body)

    row = (w * 3 + 3) // 4 * 4
    size = row * h
    avih = struct.pack("<10I4I", 1000000 // fps, size * fps, 0, 0x10, frames, 0, 1, size, w, h, 0, 0, 0, 0)
    strh = b"vidsDIB " + struct.pack("<IHHIIIIIIIIHHHH", 0, 0, 0, 0, 1, fps, 0, frames, size, 0xFFFFFFFF, 0,
                                     0, 0, w, h)
    strf = struct.pack("<IiiHHII4I", 40, w, h, 1, 24, 0, size, 0, 0, 0, 0)
    hdrl = riff_list(b"hdrl", chunk(b"avih", avih) + riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi, idx1 = b"", b""
    picture = bytes([grey]) * size
    for _ in range(frames):
        idx1 += b"00db" + struct.pack("<III", 0x10, 4 + len(movi), size)
        movi += chunk(b"00db", picture)
    return chunk(b"RIFF", b"AVI " + hdrl + riff_list(b"movi", movi) + chunk(b"idx1", idx1))


def main():
    for relative, (w, h, bg, fg, pattern) in PICTURES.items():
        path = os.path.join(HERE, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png(w, h, bg, fg, pattern))
    audio = os.path.join(BUCKET, "media", "audio", "harbour-bells.wav")
    os.makedirs(os.path.dirname(audio), exist_ok=True)
    write_wav(audio)
    for relative, (w, h, frames, fps, grey) in VIDEOS.items():
        path = os.path.join(HERE, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(avi(w, h, frames, fps, grey))


if __name__ == "__main__":
    main()
