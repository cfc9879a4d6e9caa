#pragma once

#include <memory>
#include <string>

#include "engine/media/AudioClip.h"
#include "engine/web/MemoryDownloadHandler.h"

namespace engine {

// Keeps the body in memory and decodes it into an audio clip once the transfer has
// succeeded; a body that is not sound makes the request a data-processing error.
class AudioClipDownloadHandler : public MemoryDownloadHandler {
public:
    bool finish(std::string& error) override;

    // The decoded clip; null until the request has succeeded.
    const std::shared_ptr<AudioClip>& audioClip() const { return clip_; }

private:
    std::shared_ptr<AudioClip> clip_;
};

}  // namespace engine
