#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace RerivavOveda::NetworkingCore::AWSUtilities {

// XML data binding for the listing records (ListBucketResult, Contents): each record names
// its elements in XmlFields. Reading takes the listed elements in any order by local name
// (any namespace or prefix), ignores all others, appends repeated list elements in document
// order and keeps texts exactly as sent (entities decoded, blanks kept). No DTD or external
// entity is ever loaded: only the predefined and numeric entities are expanded.
class StringExtensions {
public:
    StringExtensions() = delete;

    // The record, or nothing and the reason in *error when the text is not well-formed XML
    // or its root is not T's element.
    template <typename T>
    static std::optional<T> XmlDeserializeFromString(std::string_view objectData, std::string* error = nullptr);

    // The record as an XML document with the service's namespace on its root.
    template <typename T>
    static std::string XmlSerializeToString(const T& objectInstance);
};

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
