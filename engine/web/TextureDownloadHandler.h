#pragma once

#include <memory>
#include <string>

#include "engine/media/Texture.h"
#include "engine/web/DownloadHandler.h"

namespace engine {

// Decodes the body into a texture once the transfer has succeeded; a body that is not an
// image makes the request a data-processing error.
class TextureDownloadHandler : public DownloadHandler {
public:
    bool receive(std::string_view bytes, std::string& error) override;
    bool finish(std::string& error) override;
    std::string_view data() const override { return body_; }

    // The decoded texture; null until the request has succeeded.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::string body_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
