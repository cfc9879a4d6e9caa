// The listing reader: any text gives a record or an error text, never a crash, and what it
// reads writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "networkingcore/ListBucketResult.h"
#include "networkingcore/StringExtensions.h"

using RerivavOveda::NetworkingCore::AWSUtilities::ListBucketResult;
using RerivavOveda::NetworkingCore::AWSUtilities::StringExtensions;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto result = StringExtensions::XmlDeserializeFromString<ListBucketResult>(text, &error);
    if (!result) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto back = StringExtensions::XmlDeserializeFromString<ListBucketResult>(StringExtensions::XmlSerializeToString(*result));
    if (!back || back->Name != result->Name || back->IsTruncated != result->IsTruncated ||
        back->Contents.size() != result->Contents.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < result->Contents.size(); ++i) {
        if (back->Contents[i].Key != result->Contents[i].Key) std::abort();
    }
    return 0;
}
