#pragma once

#include <string>

#include "engine/web/DownloadHandler.h"

namespace engine {

// Keeps the body in memory, also the body of an error reply (servers explain there).
class MemoryDownloadHandler : public DownloadHandler {
public:
    bool receive(std::string_view bytes, std::string& error) override;
    std::string_view data() const override { return body_; }

private:
    std::string body_;
};

}  // namespace engine
