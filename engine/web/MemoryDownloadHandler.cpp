/*
 * Appends each piece to one string and never refuses any.
 */
#include "engine/web/MemoryDownloadHandler.h"

namespace engine {

bool MemoryDownloadHandler::receive(std::string_view bytes, std::string&) {
    body_.append(bytes);
    return true;
}

}  // namespace engine
