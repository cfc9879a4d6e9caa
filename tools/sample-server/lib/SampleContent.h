#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sampleserver {

// The content of one client app as the sample server keeps it: one JSON document
// (sample/app.json) in the shape that sample/README.md describes, or a generated large app
// of the same shape. Texts may be given per language ({"nl": "...", "en": "..."}) and
// strings may hold the placeholders "{bucket}", "{content}" and "{hash:PACKAGE}"; the
// reply catalogue resolves both.
class SampleContent {
public:
    static std::optional<SampleContent> fromFile(const std::filesystem::path& file, std::string* error);
    // An app with themes x routesPerTheme routes, two POIs each, for benchmarks. Every
    // fourth route shares the starting point of the route before it.
    static SampleContent generated(int themes, int routesPerTheme);

    const nlohmann::json& document() const { return document_; }

private:
    explicit SampleContent(nlohmann::json document) : document_(std::move(document)) {}
    nlohmann::json document_;
};

}  // namespace sampleserver
