#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Color.h"

namespace pugi {
class xml_document;
}

namespace platform {

// A vector drawing read from SVG text, whose shapes can be recoloured by the id of their
// node before it is rasterised (SvgRasterizer).
class SvgDocument {
public:
    // Nothing when the text is not XML with an <svg> root; the reason goes to *error.
    static std::optional<SvgDocument> parse(std::string_view text, std::string* error = nullptr);

    SvgDocument(const SvgDocument& other);
    SvgDocument& operator=(const SvgDocument& other);
    SvgDocument(SvgDocument&&) noexcept;
    SvgDocument& operator=(SvgDocument&&) noexcept;
    ~SvgDocument();

    bool hasNode(const std::string& id) const;
    // Sets the fill of the first shape of the node with this id (the node itself when it is
    // a shape, else its first shape in document order) to a solid colour with its alpha.
    // False, and nothing changed, when there is no such node or shape, or when the shape's
    // fill is not a solid colour (none, or a paint server such as a gradient).
    bool setSolidFill(const std::string& id, const engine::Color& color);

    std::string toString() const;

private:
    SvgDocument();
    std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace platform
