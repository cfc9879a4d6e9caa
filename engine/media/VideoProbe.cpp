/*
 * Opens a local file with libavformat, picks its video stream, and takes picture size and length
 * from what the container states. The length comes from the first usable source: the stream's
 * duration, the container's duration, or frame count over frame rate.
 */
#include "engine/media/VideoProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <memory>

namespace engine {

namespace {

// avformat_close_input wants the address of a pointer and nulls it; here that is the parameter,
// not the unique_ptr's own copy.
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// A time base is the length of one tick in seconds: 450000 ticks at 1/90000 make 5 seconds.
double seconds(std::int64_t value, AVRational base) {
    return static_cast<double>(value) * av_q2d(base);
}

}  // namespace

std::optional<VideoProbe> VideoProbe::read(const std::string& path, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<VideoProbe> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // The library's own messages would go to stderr; the reason comes back instead.
    av_log_set_level(AV_LOG_QUIET);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    // The prefix names the protocol outright, so a colon inside the path is not read as one.
    const std::string url = "file:" + path;
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    // Opening leaves the entries it did not use in options, so they are freed on success and
    // failure alike.
    av_dict_free(&options);
    if (opened < 0) return fail("cannot open " + path + ": " + averror(opened));
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);

    const int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return fail(path + " holds no video stream");
    const AVStream* stream = context->streams[index];
    VideoProbe probe;
    probe.width = stream->codecpar->width;
    probe.height = stream->codecpar->height;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        probe.length = seconds(stream->duration, stream->time_base);
    } else if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        // The container counts in units of 1/AV_TIME_BASE, that is microseconds: 5000000 is 5
        // seconds.
        probe.length = seconds(context->duration, AVRational{1, AV_TIME_BASE});
    } else if (stream->nb_frames > 0 && stream->avg_frame_rate.num > 0) {
        // 300 frames at 30/1 give 10 seconds. When no source is usable, length stays 0 and the
        // probe still succeeds.
        probe.length = static_cast<double>(stream->nb_frames) / av_q2d(stream->avg_frame_rate);
    }
    return probe;
}

}  // namespace engine
