/*
 * Decodes the complete body when the transfer ends; on failure clip_ stays null and the decoder's
 * reason is passed on.
 */
#include "engine/web/AudioClipDownloadHandler.h"

namespace engine {

bool AudioClipDownloadHandler::finish(std::string& error) {
    std::string reason;
    clip_ = AudioClip::decode(data(), &reason);
    if (!clip_) {
        error = "Audio clip could not be decoded: " + reason;
        return false;
    }
    return true;
}

}  // namespace engine
