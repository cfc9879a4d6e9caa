/*
 * Converts records to and from XML with pugixml, using each record's XmlFields as the single list
 * of its fields. Reading parses the text, checks the root, lets XmlFields bind names to fields and
 * then fills them in one pass over the children. Writing hands the same list to a visitor that
 * appends nodes at once. Lists of records recurse with a new visitor for each item, so nested
 * records need no code of their own here.
 */
#include "networkingcore/StringExtensions.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include <pugixml.hpp>

#include "networkingcore/ListBucketResult.h"

namespace RerivavOveda::NetworkingCore::AWSUtilities {

namespace {

// An element's or attribute's name without its namespace prefix.
std::string_view localName(const char* name) {
    // "s3:Key" gives "Key"; a name without a colon is returned whole. The view points into the
    // node's name and is valid only as long as the document.
    std::string_view text(name);
    const std::size_t colon = text.find(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// All the character data directly inside the element, CDATA sections included; text inside
// nested elements is not the element's own.
std::string ownText(const pugi::xml_node& node) {
    // Text around a CDATA section arrives as several nodes: "a", a section holding "b", then "c"
    // gives "abc". Taking only the first node would lose the rest.
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
}

// Collects a record's fields first, then walks the element's children once.
class XmlReadVisitor {
public:
    explicit XmlReadVisitor(const pugi::xml_node& node) : node_(node) {}

    // Filled at once, not in read(). The full name is compared, so "xmlns" does not match a
    // prefixed declaration such as "xmlns:xsi". An absent attribute leaves the field as it was.
    void attribute(std::string_view name, std::string& field) {
        for (const pugi::xml_attribute& attribute : node_.attributes()) {
            if (name == attribute.name()) field = attribute.value();
        }
    }
    void element(std::string_view name, std::string& field) {
        // The binding keeps a reference to the field and a view of the name, so the record must
        // stay in place, and the name alive, until read() has run.
        bindings_.push_back({name, [&field](const pugi::xml_node& child) { field = ownText(child); }});
    }
    template <typename T>
    void elements(std::string_view name, std::vector<T>& list) {
        bindings_.push_back({name, [&list](const pugi::xml_node& child) {
                                 T item;
                                 XmlReadVisitor inner(child);
                                 item.XmlFields(inner);
                                 // Must run before the item is moved into the list, since the
                                 // inner bindings refer to this local item.
                                 inner.read();
                                 list.push_back(std::move(item));
                             }});
    }

    // Fills the bound fields; a repeated single element leaves the last one's text.
    void read() {
        for (const pugi::xml_node& child : node_.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view name = localName(child.name());
            for (const Binding& binding : bindings_) {
                // An element that no binding names is skipped, and its field keeps its initial
                // value if it never appears.
                if (binding.name == name) {
                    binding.fill(child);
                    break;
                }
            }
        }
    }

private:
    struct Binding {
        std::string_view name;
        std::function<void(const pugi::xml_node&)> fill;
    };
    pugi::xml_node node_;
    std::vector<Binding> bindings_;
};

// Appends nodes as XmlFields calls it, so the order of the calls there is the order of the
// elements in the document.
class XmlWriteVisitor {
public:
    explicit XmlWriteVisitor(pugi::xml_node node) : node_(node) {}

    // The namespace is the service's, written on the root; other attributes as they are.
    void attribute(std::string_view name, std::string& value) {
        // XmlSerializeToString has already put this attribute on the root; writing the field too
        // would give the root a duplicate, which is not well-formed XML.
        if (name == "xmlns") return;
        // pugixml wants a null-terminated name, which a string_view does not promise, hence the
        // temporary string.
        node_.append_attribute(std::string(name).c_str()).set_value(value.c_str());
    }
    void element(std::string_view name, std::string& value) {
        // An empty value still gets its element. Characters such as "&" are escaped when the
        // document is saved.
        node_.append_child(std::string(name).c_str()).text().set(value.c_str());
    }
    template <typename T>
    void elements(std::string_view name, std::vector<T>& list) {
        // One sibling element per item, with no wrapper around them; an empty list writes nothing.
        for (T& item : list) {
            XmlWriteVisitor inner(node_.append_child(std::string(name).c_str()));
            item.XmlFields(inner);
        }
    }

private:
    pugi::xml_node node_;
};

}  // namespace

template <typename T>
std::optional<T> StringExtensions::XmlDeserializeFromString(std::string_view objectData, std::string* error) {
    // The reason is dropped when the caller passed no error pointer.
    auto fail = [error](std::string reason) -> std::optional<T> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Owns all nodes the visitors look at, so it must outlive the reading. The record holds copies
    // of the texts and can be returned after the document is gone.
    pugi::xml_document document;
    // Blank texts are kept (a key may be a blank); blanks between elements are not texts.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        document.load_buffer(objectData.data(), objectData.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        return fail("XML parse error at offset " + std::to_string(parsed.offset) + ": " + parsed.description());
    }
    const pugi::xml_node root = document.document_element();
    if (!root) return fail("no XML element in the text");
    // The prefix is ignored on the root as well, but the message shows the name as it was sent.
    if (localName(root.name()) != T::XML_ELEMENT) {
        return fail("the root element is <" + std::string(root.name()) + ">, not <" + std::string(T::XML_ELEMENT) + ">");
    }
    T record;
    XmlReadVisitor reader(root);
    // Binds the element fields and fills the attributes; without this call first, read() would
    // have no bindings and find nothing to fill.
    record.XmlFields(reader);
    reader.read();
    return record;
}

template <typename T>
std::string StringExtensions::XmlSerializeToString(const T& objectInstance) {
    pugi::xml_document document;
    // Added by hand because the declaration pugixml writes by itself for UTF-8 output does not
    // name the encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child(std::string(T::XML_ELEMENT).c_str());
    // The same namespace goes on the root of every record type, a lone Contents included.
    root.append_attribute("xmlns").set_value(std::string(ListBucketResult::XML_NAMESPACE).c_str());
    // The field list is one for reading and writing, so it is walked on a copy.
    T record = objectInstance;
    XmlWriteVisitor writer(root);
    record.XmlFields(writer);
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, so no blank text appears between the
    // elements.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The template bodies are in this source file, so other files can link only to the types
// instantiated here. A new record type needs its own pair of lines.
template std::optional<ListBucketResult> StringExtensions::XmlDeserializeFromString<ListBucketResult>(std::string_view,
                                                                                                      std::string*);
template std::optional<Contents> StringExtensions::XmlDeserializeFromString<Contents>(std::string_view, std::string*);
template std::string StringExtensions::XmlSerializeToString<ListBucketResult>(const ListBucketResult&);
template std::string StringExtensions::XmlSerializeToString<Contents>(const Contents&);

}  // namespace RerivavOveda::NetworkingCore::AWSUtilities
