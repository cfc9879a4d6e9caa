/*
 * Turns GPX text into one list of timed positions, or into a reason why that is not possible. read
 * parses the XML, walks tracks and routes in document order and hands their points to a single
 * Walk, whose time line runs on across segments, tracks and routes. The first bad point ends the
 * whole read, so a partial list is not returned. readFile only adds loading the text.
 */
#include "platform/map/GpxReader.h"

#include <chrono>
#include <cmath>
#include <sstream>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/core/FileSystem.h"
#include "engine/culture/Culture.h"
#include "engine/culture/DateTimeText.h"

namespace platform {

namespace {

// Element names without a namespace prefix ("gpx:trkpt" is a trkpt).
std::string_view localName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Looks at direct children only and takes the first match; an empty node, which tests false, means
// there is none.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node c : node.children()) {
        if (c.type() == pugi::node_element && localName(c) == name) return c;
    }
    return {};
}

std::optional<double> number(const char* text) {
    // The invariant form only: a coordinate never depends on the device's culture.
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // pugixml gives an empty string for a missing attribute, so an absent lat or lon ends up here
    // too.
    if (t.empty()) return std::nullopt;
    const std::string copy(t);
    std::istringstream in(copy);
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    // Text left over after the number is refused: "12.5" is read to its end, "12.5N" is not.
    if (in.fail() || !in.eof()) return std::nullopt;
    return value;
}

// Holds the state that the points of one read share. The times in points_ never fall, and error_
// may be null. take moves the list out, so it comes after the last addPoint.
class Walk {
public:
    explicit Walk(std::string* error) : error_(error) {}

    bool addPoint(const pugi::xml_node& point) {
        ++count_;
        const auto lat = number(point.attribute("lat").value());
        const auto lon = number(point.attribute("lon").value());
        if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon)) return fail("has no finite lat and lon");
        if (std::abs(*lat) > 90.0 || std::abs(*lon) > 180.0) return fail("lies outside -90..90, -180..180");
        TimedPosition p;
        p.position = GeoCoordinate{*lat, *lon};
        // The time of a point that carries none, and also of the first point that carries one.
        p.time = points_.empty() ? 0.0 : points_.back().time + 1.0;
        if (pugi::xml_node time = child(point, "time")) {
            const auto at = engine::DateTimeText::parse(time.child_value(), engine::Culture::invariant());
            if (!at) return fail("has a time that is no date and time");
            // The first timed point ties its clock time to the walk's time line. After two untimed
            // points at 0 and 1 s it sits at 2 s, and a point stamped 10 s later gets 2 + 10 = 12
            // s.
            if (!anchor_) {
                anchor_ = *at;
                anchorTime_ = p.time;
            } else {
                p.time = anchorTime_ + std::chrono::duration<double>(*at - *anchor_).count();
                // Untimed points count here as well: with a stamp at 0 s and untimed points at 1
                // and 2 s, a point stamped 1.5 s after the first is refused. Equal times pass.
                if (p.time < points_.back().time) return fail("is earlier than the point before it");
            }
        }
        points_.push_back(p);
        return true;
    }

    std::vector<TimedPosition> take() { return std::move(points_); }

private:
    bool fail(std::string_view what) {
        if (error_) *error_ = fmt::format("point {} {}", count_, what);
        return false;
    }

    std::string* error_;
    std::vector<TimedPosition> points_;
    std::optional<std::chrono::system_clock::time_point> anchor_;
    double anchorTime_ = 0.0;
    // Runs on from 1 through all segments and routes, so a message names the point's place in the
    // whole walk.
    int count_ = 0;
};

}  // namespace

std::optional<std::vector<TimedPosition>> GpxReader::read(std::string_view text, std::string* error) {
    auto fail = [error](std::string reason) -> std::optional<std::vector<TimedPosition>> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    pugi::xml_document doc;
    // The doctype is parsed only to be refused; pugixml never expands entities of its own.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) return fail(fmt::format("not XML: {} at byte {}", parsed.description(), parsed.offset));
    // Without parse_doctype pugixml would skip the declaration silently and this loop would find
    // nothing to refuse.
    for (pugi::xml_node n : doc.children()) {
        if (n.type() == pugi::node_doctype) return fail("a GPX file with a DTD is refused");
    }
    pugi::xml_node gpx = doc.document_element();
    if (localName(gpx) != "gpx") return fail("not GPX: the document is no <gpx> element");
    Walk walk(error);
    for (pugi::xml_node part : gpx.children()) {
        if (part.type() != pugi::node_element) continue;
        if (localName(part) == "trk") {
            for (pugi::xml_node segment : part.children()) {
                if (segment.type() != pugi::node_element || localName(segment) != "trkseg") continue;
                for (pugi::xml_node point : segment.children()) {
                    // addPoint has already written the reason through the shared error pointer, so
                    // this returns directly instead of through fail.
                    if (point.type() == pugi::node_element && localName(point) == "trkpt" && !walk.addPoint(point)) return std::nullopt;
                }
            }
        } else if (localName(part) == "rte") {
            for (pugi::xml_node point : part.children()) {
                if (point.type() == pugi::node_element && localName(point) == "rtept" && !walk.addPoint(point)) return std::nullopt;
            }
        }
    }
    auto points = walk.take();
    if (points.empty()) return fail("no track or route points");
    return points;
}

std::optional<std::vector<TimedPosition>> GpxReader::readFile(const std::filesystem::path& file, std::string* error) {
    const auto text = engine::FileSystem::readText(file);
    if (!text) {
        if (error) *error = "cannot read " + file.string();
        return std::nullopt;
    }
    return read(*text, error);
}

}  // namespace platform
