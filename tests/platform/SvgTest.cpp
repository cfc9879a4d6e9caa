/*
 * Parses small SVG drawings, recolours nodes by id and rasterizes the result to check real pixels.
 * A fill can be replaced only where a node already has a solid colour; other nodes refuse and
 * leave the document as it was. The second test covers where the picture size comes from and what
 * happens without one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/svg/SvgDocument.h"
#include "platform/svg/SvgRasterizer.h"

using namespace platform;

namespace {

const char* kPin = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">
  <defs><linearGradient id="grad"><stop offset="0" stop-color="#fff"/></linearGradient></defs>
  <g id="shadow"><rect x="0" y="0" width="10" height="10" fill="#000000"/></g>
  <rect id="outline" x="10" y="0" width="10" height="10" style="stroke:none;fill:#ff0000"/>
  <g id="shiny" fill="url(#grad)"><circle cx="5" cy="5" r="1"/></g>
  <path id="hollow" d="M0 0" fill="none"/>
  <g id="empty"/>
</svg>)svg";

TEST(SvgTest, SolidFillsChangeByNodeIdAndOthersAreRefused) {
    std::string error;
    EXPECT_FALSE(SvgDocument::parse("<svg", &error));
    EXPECT_NE(error.find("not XML"), std::string::npos);
    EXPECT_FALSE(SvgDocument::parse("<html/>", &error));
    EXPECT_FALSE(SvgDocument::parse("", &error));

    auto svg = SvgDocument::parse(kPin);
    ASSERT_TRUE(svg);
    EXPECT_TRUE(svg->hasNode("shadow"));
    // A plain colour counts whether it sits on a child of the group (shadow) or in a style
    // attribute (outline). Refused are a gradient fill, a fill of none, a group with nothing in
    // it, an unknown id and the gradient definition itself.
    struct Case {
        const char* id;
        bool changed;
    } cases[] = {{"shadow", true}, {"outline", true}, {"shiny", false}, {"hollow", false},
                 {"empty", false}, {"missing", false}, {"grad", false}};
    const std::string before = svg->toString();
    // The refused cases run first, so the text can be compared with the untouched original before
    // any accepted change alters it.
    for (const auto& c : cases) {
        if (c.changed) continue;
        EXPECT_FALSE(svg->setSolidFill(c.id, {0, 0, 1, 1})) << c.id;
    }
    EXPECT_EQ(svg->toString(), before) << "a refused fill changes nothing";
    for (const auto& c : cases) {
        if (!c.changed) continue;
        EXPECT_TRUE(svg->setSolidFill(c.id, {0, 0, 1, 0.5f})) << c.id;
    }
    const std::string after = svg->toString();
    // The fill moves out of the style into attributes while the stroke stays. Left in the style,
    // the old red would win over the new attribute.
    EXPECT_NE(after.find(R"(style="stroke:none" fill="#0000ff" fill-opacity="0.5")"), std::string::npos) << after;

    // The drawing shows the new colours: the left half is the shadow, the right the outline.
    auto texture = SvgRasterizer::rasterize(*svg);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 20);
    EXPECT_EQ(texture->height(), 10);
    // Both points avoid the small circle, which covers only 4 to 6 in each direction. An opacity
    // of 0.5 gives 127.5 of 255, hence 128 with a tolerance of 1.
    for (int x : {2, 15}) {
        const auto p = texture->pixel(x, 2);
        EXPECT_EQ(p.b, 255) << x;
        EXPECT_EQ(p.r, 0) << x;
        EXPECT_NEAR(p.a, 128, 1) << x;
    }
    auto sprite = SvgRasterizer::toSprite(*svg, 100.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().width, 20.0f);
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
}

TEST(SvgTest, DrawingsWithoutASizeGiveNoPicture) {
    std::string error;
    auto sized = SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 3"><rect width="4" height="3"/></svg>)");
    ASSERT_TRUE(sized);
    auto texture = SvgRasterizer::rasterize(*sized, &error);
    ASSERT_TRUE(texture) << error;
    // With no width or height attribute, the viewBox supplies the size: 4 by 3.
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->pixel(1, 1).a, 255);

    auto unsized = SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="3"/></svg>)");
    ASSERT_TRUE(unsized);
    // Parsing accepts a drawing without a size; only rasterizing fails, and it says why.
    EXPECT_FALSE(SvgRasterizer::rasterize(*unsized, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
