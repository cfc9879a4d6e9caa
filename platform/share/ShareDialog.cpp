/*
 * Records a share request as a line of JSON in the device folder instead of opening a dialog.
 * share checks the named file, copies the request into a ShareLine and appends it as text, so
 * earlier shares stay in place.
 */
#include "platform/share/ShareDialog.h"

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"

namespace platform {

namespace {

// The names given in Fields are the keys of the JSON line, so renaming one changes the file's
// format.
struct ShareLine {
    std::string text;
    std::string file;
    std::string url;
    std::string subject;
    std::string mime_type;
    bool chooser = false;
    std::string chooser_title;
    std::int64_t frame = 0;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("file", file);
        v("url", url);
        v("subject", subject);
        v("mime_type", mime_type);
        v("chooser", chooser);
        v("chooser_title", chooser_title);
        v("frame", frame);
    }
};

}  // namespace

std::filesystem::path ShareDialog::sharesFile(engine::Engine& engine) {
    return engine.application().deviceFolder() / SHARES_FILE;
}

bool ShareDialog::share(engine::Engine& engine, const ShareRequest& request) {
    // An empty file name is allowed, for a share of only text or a link.
    if (!request.file.empty() && !engine::FileSystem::isFile(request.file)) {
        engine::Log::warning("[Share] nothing to share: " + request.file + " is missing");
        return false;
    }
    // Filled by position: the values must follow the order in which ShareLine declares its
    // members.
    ShareLine line{request.text, request.file, request.url, request.subject, request.mimeType,
                   request.chooser, request.chooserTitle, static_cast<std::int64_t>(engine.time().frameCount)};
    const std::filesystem::path file = sharesFile(engine);
    // The writer escapes control characters, so each share stays on its one line.
    if (!engine::FileSystem::appendText(file, engine::JsonUtility::ToJson(line) + "\n")) {
        engine::Log::warning("[Share] could not write " + file.string());
        return false;
    }
    // True means that the line was written.
    return true;
}

}  // namespace platform
