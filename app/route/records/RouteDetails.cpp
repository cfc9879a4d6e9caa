/*
 * Turns a route's script text into coordinates and works out centre points. fromJavaScriptString
 * cuts the text into bracketed pairs, parseCoordinate checks each number, and the result replaces
 * routeCoordinates in one step. getCenterPointFromPois averages that list, so it depends on the
 * text having been parsed first, while getCenterPoint needs only the bounds.
 */
#include "app/route/records/RouteDetails.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "app/route/records/CenterPoints.h"
#include "engine/core/Log.h"

namespace {

std::string_view trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A coordinate text in the file's own notation ("." decimals, optional sign and exponent,
// surrounding blanks); nothing, with the reason, when it is not a finite number.
std::optional<double> parseCoordinate(std::string_view text, std::string& error) {
    std::string_view number = trim(text);
    // std::from_chars accepts neither a leading plus sign nor leading blanks, so both are removed
    // first.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        error = "the number is out of range";
        return std::nullopt;
    }
    // The end check rejects trailing characters: "5.1x" parses as 5.1 but stops before the x.
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
        error = "the text is not a number";
        return std::nullopt;
    }
    // std::from_chars also reads "inf" and "nan", which would spoil the mean later.
    if (!std::isfinite(value)) {
        error = "the number is not finite";
        return std::nullopt;
    }
    return value;
}

}  // namespace

platform::GeoCoordinate RouteDetails::getCenterPoint() const {
    return CenterPoints::ofBounds(north_bound, south_bound, east_bound, west_bound);
}

platform::GeoCoordinate RouteDetails::getCenterPointFromPois() const {
    // Averages the points of the line; (52, 5) and (54, 7) give (53, 6), and an empty list gives
    // (0, 0).
    return CenterPoints::meanOf(routeCoordinates, [](const platform::GeoCoordinate& c) { return c; });
}

void RouteDetails::fromJavaScriptString(std::string_view text) {
    std::vector<platform::GeoCoordinate> points;

    // Drop the script head up to the list's opening bracket...
    if (auto open = text.find('['); open != std::string_view::npos) text.remove_prefix(open + 1);
    // ...and the closing "]]" with the tail. Without a closing pair nothing usable is left.
    auto close = text.rfind(']');
    // Zero is caught as well, because close - 1 would wrap around and keep the whole text. The
    // points read earlier are cleared on this path too.
    if (close == std::string_view::npos || close == 0) {
        engine::Log::error("Invalid route line: no closing bracket");
        routeCoordinates = std::move(points);
        return;
    }
    // For "x = [[52.1,5.2],[52.3,5.4]];" this leaves "[52.1,5.2],[52.3,5.4".
    text = text.substr(0, close - 1);

    while (true) {
        auto bracket = text.find('[');
        std::string_view piece = text.substr(0, bracket);
        // The piece before the first inner bracket is empty and is passed over here.
        if (!trim(piece).empty()) {
            // The piece "52.1,5.2]," is cut at its bracket to "52.1,5.2".
            std::string_view pair = piece.substr(0, piece.find(']'));
            auto firstComma = pair.find(',');
            std::string_view latitudeText = pair.substr(0, firstComma);
            // Longitude starts after the last comma, so values between the first and last comma
            // are ignored.
            std::string_view longitudeText = firstComma == std::string_view::npos ? pair : pair.substr(pair.rfind(',') + 1);
            // Each text needs three characters, so "5.2" passes, while a pair with "52" is dropped
            // without a log line.
            bool usable = !pair.empty() && !latitudeText.empty() && !longitudeText.empty() &&
                          latitudeText.size() >= 3 && longitudeText.size() >= 3;
            if (usable) {
                std::string error;
                auto latitude = parseCoordinate(latitudeText, error);
                // Longitude is tried only after a good latitude, so error keeps the reason for the
                // first failure.
                auto longitude = latitude ? parseCoordinate(longitudeText, error) : std::nullopt;
                if (latitude && longitude) {
                    points.push_back({*latitude, *longitude});
                } else {
                    engine::Log::error("Invalid coordinate: " + error + ", " + std::string(latitudeText) + ", " +
                                       std::string(longitudeText) + ", " + std::string(pair) + ", " + std::string(piece));
                }
            }
        }
        // The last piece has no bracket after it, so the loop ends after handling it, not before.
        if (bracket == std::string_view::npos) break;
        text.remove_prefix(bracket + 1);
    }
    routeCoordinates = std::move(points);
}
