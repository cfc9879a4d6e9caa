/*
 * Holds an SVG as an XML tree, recolours shapes in it and writes it back as text. parse() is the
 * way in and accepts only a tree whose root is svg. setSolidFill() finds a node by id, goes down
 * to its first shape, works out the fill that shape is painted with and, if that is a plain
 * colour, rewrites the shape's own attributes. toString() then gives the edited text.
 */
#include "platform/svg/SvgDocument.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/core/Strings.h"

namespace platform {

namespace {

bool isShape(const pugi::xml_node& n) {
    static constexpr const char* kShapes[] = {"path", "rect", "circle", "ellipse", "polygon", "polyline", "line"};
    const char* name = n.name();
    return std::any_of(std::begin(kShapes), std::end(kShapes), [&](const char* s) { return std::strcmp(s, name) == 0; });
}

// Searches depth first, so the result is the first shape in document order; an empty node means
// there is none.
pugi::xml_node firstShape(const pugi::xml_node& node) {
    if (isShape(node)) return node;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (pugi::xml_node found = firstShape(child)) return found;
    }
    return {};
}

// The declarations of a style attribute, in order, without the fill ones.
std::string styleWithoutFill(std::string_view style, std::string* fill) {
    std::string kept;
    std::size_t start = 0;
    // The bound includes size() so that the last declaration is read without a closing semicolon;
    // start then becomes size() + 1 and ends the loop. "fill:red; stroke:blue" leaves
    // "stroke:blue" and sets *fill to "red". A repeated fill overwrites the earlier one, and *fill
    // is untouched when there is none.
    while (start <= style.size()) {
        const std::size_t end = std::min(style.find(';', start), style.size());
        const std::string_view decl = engine::Strings::trim(style.substr(start, end - start));
        const std::size_t colon = decl.find(':');
        const std::string_view key = engine::Strings::trim(decl.substr(0, colon));
        if (key == "fill" && colon != std::string_view::npos) {
            *fill = std::string(engine::Strings::trim(decl.substr(colon + 1)));
        } else if (key != "fill-opacity" && !decl.empty()) {
            if (!kept.empty()) kept += ';';
            kept += decl;
        }
        start = end + 1;
    }
    return kept;
}

// The fill a shape is painted with: its own, or the nearest ancestor's (style first).
std::string effectiveFill(pugi::xml_node n) {
    // The walk ends at the document node above the root, which is not an element. Black is the
    // fill SVG uses when none is given.
    for (; n && n.type() == pugi::node_element; n = n.parent()) {
        std::string fromStyle;
        styleWithoutFill(n.attribute("style").value(), &fromStyle);
        if (!fromStyle.empty()) return fromStyle;
        if (n.attribute("fill")) return n.attribute("fill").value();
    }
    return "black";
}

// Clamps before scaling so the result always fits two hex digits: 0.5 gives 127.5, rounded to 128,
// and 1.7 gives 255.
int channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

SvgDocument::SvgDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
// Delegating first makes sure doc_ exists; reset() then copies the whole tree, so the two
// documents share no nodes.
SvgDocument::SvgDocument(const SvgDocument& other) : SvgDocument() { doc_->reset(*other.doc_); }
SvgDocument& SvgDocument::operator=(const SvgDocument& other) {
    // reset() clears the target before copying, so assigning a document to itself would otherwise
    // empty it.
    if (this != &other) doc_->reset(*other.doc_);
    return *this;
}
// A moved-from document has no tree: it may only be destroyed or assigned to by move, since the
// other methods dereference doc_.
SvgDocument::SvgDocument(SvgDocument&&) noexcept = default;
SvgDocument& SvgDocument::operator=(SvgDocument&&) noexcept = default;
SvgDocument::~SvgDocument() = default;

std::optional<SvgDocument> SvgDocument::parse(std::string_view text, std::string* error) {
    SvgDocument svg;
    // load_buffer() parses a copy of its own, so the caller's text need not outlive the document.
    const pugi::xml_parse_result result = svg.doc_->load_buffer(text.data(), text.size());
    if (!result) {
        if (error) *error = fmt::format("not XML: {} at offset {}", result.description(), result.offset);
        return std::nullopt;
    }
    if (std::strcmp(svg.doc_->document_element().name(), "svg") != 0) {
        if (error) *error = "the root element is not <svg>";
        return std::nullopt;
    }
    return svg;
}

bool SvgDocument::hasNode(const std::string& id) const {
    return static_cast<bool>(doc_->find_node([&](const pugi::xml_node& n) { return id == n.attribute("id").value(); }));
}

bool SvgDocument::setSolidFill(const std::string& id, const engine::Color& color) {
    const pugi::xml_node node = doc_->find_node([&](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && id == n.attribute("id").value();
    });
    pugi::xml_node shape = node ? firstShape(node) : pugi::xml_node();
    if (!shape) return false;

    // The inherited fill counts as well, so a shape without a fill of its own inside a group
    // painted with a gradient is refused.
    const std::string lower = engine::Strings::lower(engine::Strings::trim(effectiveFill(shape)));
    if (lower == "none" || lower.rfind("url(", 0) == 0) return false;

    // The style attribute outranks the fill attribute: its fill goes, the new one is set.
    std::string dropped;
    const std::string style = styleWithoutFill(shape.attribute("style").value(), &dropped);
    // A style that held nothing but fill declarations is now empty, and the attribute is removed
    // rather than left blank.
    if (shape.attribute("style")) {
        if (style.empty()) {
            shape.remove_attribute("style");
        } else {
            shape.attribute("style").set_value(style.c_str());
        }
    }
    // Red 1, green 0.5 and blue 0 become "#ff8000". This form has no alpha, which goes into
    // fill-opacity below; styleWithoutFill() drops that property too, as it would outrank the
    // attribute.
    const std::string hex = fmt::format("#{:02x}{:02x}{:02x}", channel(color.r), channel(color.g), channel(color.b));
    (shape.attribute("fill") ? shape.attribute("fill") : shape.append_attribute("fill")).set_value(hex.c_str());
    const std::string alpha = fmt::format("{:.4g}", std::clamp(color.a, 0.0f, 1.0f));
    (shape.attribute("fill-opacity") ? shape.attribute("fill-opacity") : shape.append_attribute("fill-opacity"))
        .set_value(alpha.c_str());
    return true;
}

std::string SvgDocument::toString() const {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, so whitespace inside text elements is not
    // altered.
    doc_->save(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace platform
