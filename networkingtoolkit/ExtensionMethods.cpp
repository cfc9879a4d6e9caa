/*
 * Turns a byte count into whole megabytes: 1,572,864 bytes become 1.5, which ceil raises to 2.
 */
#include "networkingtoolkit/ExtensionMethods.h"

#include <cmath>

namespace RerivavOveda::NetworkingToolkit::Misc {

std::uint64_t ExtensionMethods::ToMegaBytes(std::uint64_t bytes) {
    const float megabytes = static_cast<float>(bytes) * std::ldexp(1.0f, -20);
    return static_cast<std::uint64_t>(std::ceil(megabytes));
}

}  // namespace RerivavOveda::NetworkingToolkit::Misc
