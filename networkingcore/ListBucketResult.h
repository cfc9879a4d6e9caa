#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "networkingcore/Contents.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// The reply of the storage service's object listing (version 1) for a GET on a bucket's
// root. The number and the flag are kept as the texts that were sent.
struct ListBucketResult {
    static constexpr std::string_view XML_ELEMENT = "ListBucketResult";
    // The service's document namespace, which writing uses. Reading goes by local names only:
    // compatible stores declare other namespaces (s3rver: "http://doc.s3.amazonaws.com/2006-03-01/").
    static constexpr std::string_view XML_NAMESPACE = "http://s3.amazonaws.com/doc/2006-03-01/";

    std::string Name;
    std::string Prefix;
    std::string Marker;
    std::string MaxKeys;
    std::string IsTruncated;  // "true" or "false"
    std::vector<AWSUtilities::Contents> Contents;
    std::string Xmlns;  // the root's xmlns attribute as read

    template <typename Visitor>
    void XmlFields(Visitor& v) {
        v.attribute("xmlns", Xmlns);
        v.element("Name", Name);
        v.element("Prefix", Prefix);
        v.element("Marker", Marker);
        v.element("MaxKeys", MaxKeys);
        v.element("IsTruncated", IsTruncated);
        v.elements("Contents", Contents);
    }
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
