#pragma once

#include <string>
#include <string_view>

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// One object of a bucket listing. All texts as sent; only Key and LastModified are used.
struct Contents {
    static constexpr std::string_view XML_ELEMENT = "Contents";

    std::string Key;           // the full key, segments separated by "/"
    std::string LastModified;  // an ISO 8601 UTC time
    std::string ETag;
    std::string StorageClass;

    // The element names, for StringExtensions' reading and writing.
    template <typename Visitor>
    void XmlFields(Visitor& v) {
        v.element("Key", Key);
        v.element("LastModified", LastModified);
        v.element("ETag", ETag);
        v.element("StorageClass", StorageClass);
    }
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
