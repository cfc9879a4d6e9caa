/*
 * Gathers the body in memory as it arrives and decodes it in one go at the end, passing on the
 * decoder's reason on failure.
 */
#include "engine/web/TextureDownloadHandler.h"

namespace engine {

bool TextureDownloadHandler::receive(std::string_view bytes, std::string&) {
    body_.append(bytes);
    return true;
}

bool TextureDownloadHandler::finish(std::string& error) {
    std::string reason;
    texture_ = Texture::decode(body_, &reason);
    if (!texture_) {
        error = "Texture could not be decoded: " + reason;
        return false;
    }
    return true;
}

}  // namespace engine
