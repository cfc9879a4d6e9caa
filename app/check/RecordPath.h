#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

// Where a record sits in a client app, read from the app down: "app com.example › theme 3 ›
// route 12 › POI 40 › image". Each step gives a new path; the one it came from stays.
class RecordPath {
public:
    static constexpr std::string_view SEPARATOR = " \u203a ";

    static RecordPath app(std::string_view bundleIdentifier) { return RecordPath(fmt::format("app {}", bundleIdentifier)); }

    RecordPath operator/(std::string_view step) const { return RecordPath(text_ + std::string(SEPARATOR) + std::string(step)); }
    RecordPath child(std::string_view what, long long id) const { return *this / fmt::format("{} {}", what, id); }
    RecordPath child(std::string_view what, std::string_view name) const { return *this / fmt::format("{} {}", what, name); }

    const std::string& text() const { return text_; }

private:
    explicit RecordPath(std::string text) : text_(std::move(text)) {}
    std::string text_;
};
