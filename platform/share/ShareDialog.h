#pragma once

#include <filesystem>
#include <string_view>

#include "platform/share/ShareRequest.h"

namespace engine {
class Engine;
}

namespace platform {

// The system share dialog, headless: each share is one JSON object on its own line of
// <device>/shares.jsonl, with the request's values as separate fields and the engine frame:
//   {"text":"","file":".../files/screenshot.png","url":"","subject":"","mime_type":"text/html",
//    "chooser":false,"chooser_title":"Select sharing app","frame":12}
// A file that is named but missing fails the share (the dialog would have nothing to send);
// failures are logged and nothing is written.
class ShareDialog {
public:
    static constexpr std::string_view SHARES_FILE = "shares.jsonl";

    static bool share(engine::Engine& engine, const ShareRequest& request);
    static std::filesystem::path sharesFile(engine::Engine& engine);
};

}  // namespace platform
