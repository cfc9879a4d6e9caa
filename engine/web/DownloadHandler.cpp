#include "engine/web/DownloadHandler.h"

namespace engine {

DownloadHandler::Start DownloadHandler::start(const std::string&, std::string&) { return Start::Transfer; }

bool DownloadHandler::finish(std::string&) { return true; }

}  // namespace engine
