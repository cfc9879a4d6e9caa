#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace RerivavOveda::NetworkingCore::DownloadManagement::Classes {

// One file to upload and the full URL it goes to. The size is taken when the definition
// is made (0 for a file that is not there).
class UploadDefinition {
public:
    UploadDefinition(std::filesystem::path file, std::string remoteKey);

    std::filesystem::path localLocation;
    std::int64_t byteSize = 0;
    std::string remoteKey;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Classes
