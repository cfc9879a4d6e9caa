/*
 * Takes over the path and key, then measures the file once through the overload of file_size that
 * reports errors by code, so a failure gives size 0 instead of an exception.
 */
#include "networkingcore/UploadDefinition.h"

#include <system_error>

namespace RerivavOveda::NetworkingCore::DownloadManagement::Classes {

UploadDefinition::UploadDefinition(std::filesystem::path file, std::string remoteKey_)
    : localLocation(std::move(file)), remoteKey(std::move(remoteKey_)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(localLocation, ec);
    byteSize = ec ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Classes
