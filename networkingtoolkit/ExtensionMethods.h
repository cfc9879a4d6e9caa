#pragma once

#include <cstdint>

namespace RerivavOveda::NetworkingToolkit::Misc {

class ExtensionMethods {
public:
    // Whole megabytes, rounded up, as the download question shows them: the byte count as a
    // 32-bit float times 2^-20 (0 gives 0, 1 gives 1, 1,048,577 gives 2).
    static std::uint64_t ToMegaBytes(std::uint64_t bytes);
};

}  // namespace RerivavOveda::NetworkingToolkit::Misc
