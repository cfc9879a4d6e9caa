// quon-pack: builds content packages from source folders, the build manifest of a set of
// packages, and the slipstream copy a build carries among its read-only assets.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.h"
#include "engine/json/JsonUtility.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageManifest.h"
#include "engine/packages/PackageWriter.h"
#include "networkingtoolkit/App.h"

namespace {

// Returns the exit status 1, so a command can report an error and end in a single return
// statement.
int failure(const std::string& message) {
    fmt::print(stderr, "quon-pack: error: {}\n", message);
    return 1;
}

// The hash goes to standard output and the progress line to standard error, so a script can
// capture the hash by itself.
int package(const std::filesystem::path& source, const std::filesystem::path& out) {
    std::string error;
    auto built = engine::PackageWriter::pack(source, out, &error);
    if (!built) return failure(error);
    fmt::print(stderr, "packed '{}' ({} assets) into {}\n", built->name, built->assetCount, out.string());
    fmt::print("{}\n", built->hash.toString());
    return 0;
}

int manifest(const std::filesystem::path& out, const std::vector<std::filesystem::path>& packages) {
    std::string error;
    auto manifest = engine::PackageWriter::buildManifest(packages, &error);
    if (!manifest) return failure(error);
    // Keys and values are parallel lists: entry i of one belongs to entry i of the other.
    for (std::size_t i = 0; i < manifest->m_Keys.size(); ++i) {
        // The storage layout finds a package under its name, so say when the file is named otherwise.
        if (manifest->m_Values[i].m_FileName != manifest->m_Keys[i]) {
            // A differing file name is a warning and not an error; the manifest is still written
            // and the command succeeds.
            fmt::print(stderr, "quon-pack: warning: package '{}' is in the file '{}'; upload it as '{}'\n",
                       manifest->m_Keys[i], manifest->m_Values[i].m_FileName, manifest->m_Keys[i]);
        }
    }
    if (!engine::FileSystem::writeText(out, engine::JsonUtility::ToJson(*manifest, true) + "\n")) {
        return failure("cannot write " + out.string());
    }
    fmt::print(stderr, "wrote the build manifest of {} packages to {}\n", manifest->m_Keys.size(), out.string());
    return 0;
}

int hash(const std::filesystem::path& file) {
    std::string error;
    auto archive = engine::PackageArchive::read(file, &error);
    // The manifest is looked for only when the archive could be read. Either failure leaves it
    // empty with the reason in error, so the one check below covers both and also guarantees that
    // archive may be dereferenced afterwards.
    auto manifest = archive ? engine::PackageManifest::fromArchive(*archive, &error) : std::nullopt;
    if (!manifest) return failure(fmt::format("{}: {}", file.string(), error));
    fmt::print("{} {}\n", archive->contentHash().toString(), manifest->name);
    return 0;
}

// The App record with its projects: the file itself, or its member when one is named. An
// object with "app" and "projects" (the service's two replies side by side) is merged.
std::optional<std::string> slipstreamApp(const std::filesystem::path& file, const std::string& member,
                                         std::string* error) {
    auto text = engine::FileSystem::readText(file);
    if (!text) {
        *error = "cannot read " + file.string();
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so the check below reports it.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    // A missing member, or a file whose top level is not an object, becomes null and ends in the
    // same error as malformed text.
    if (!member.empty()) document = document.is_object() && document.contains(member) ? document[member] : nullptr;
    if (!document.is_object()) {
        *error = fmt::format("{}{} is not a JSON object", file.string(), member.empty() ? "" : " member " + member);
        return std::nullopt;
    }
    // Turns {"app": {...}, "projects": [...]} into the app object with the projects inside,
    // replacing any projects the app already had. Without a "projects" key the list is empty and
    // the record is refused further down. A document without an "app" object passes through
    // unchanged.
    if (document.contains("app") && document["app"].is_object()) {
        nlohmann::json app = document["app"];
        app["projects"] = document.value("projects", nlohmann::json::array());
        document = app;
    }
    const std::string json = document.dump();
    // Reading into the record type checks the content, and the text returned below is written from
    // that record, not copied from the input.
    auto app = engine::JsonUtility::FromJson<RerivavOveda::NetworkingToolkit::JSONObjects::App>(json);
    if (!app || app->projects.empty()) {
        *error = file.string() + " holds no app record with projects";
        return std::nullopt;
    }
    return engine::JsonUtility::ToJson(*app, true) + "\n";
}

// ASSETS/slipstream/Android/ with the packages and their build manifest "Android", and the
// app record "ApplicationSlipstream.json" both in ASSETS/slipstream/ and in ASSETS/, where
// the offline start-up reads the app and the projects.
int slipstream(const std::filesystem::path& assets, const std::filesystem::path& appFile, const std::string& member,
               const std::vector<std::filesystem::path>& packages) {
    std::string error;
    // The app record is checked before anything is written, so a bad file leaves the assets folder
    // as it was.
    auto app = slipstreamApp(appFile, member, &error);
    if (!app) return failure(error);
    const std::filesystem::path platform = assets / "slipstream" / "Android";
    std::error_code ec;
    // A folder that already exists is not an error here, so the command can be repeated on the
    // same assets.
    std::filesystem::create_directories(platform, ec);
    if (ec) return failure(fmt::format("cannot create {}: {}", platform.string(), ec.message()));
    // Packages are read and copied one after another. A failure stops the command but leaves the
    // copies made so far in place.
    for (const auto& file : packages) {
        std::string readError;
        auto archive = engine::PackageArchive::read(file, &readError);
        auto manifest = archive ? engine::PackageManifest::fromArchive(*archive, &readError) : std::nullopt;
        if (!manifest) return failure(fmt::format("{}: {}", file.string(), readError));
        // The offline start-up finds a package under its name.
        std::filesystem::copy_file(file, platform / manifest->name, std::filesystem::copy_options::overwrite_existing, ec);
        // An existing copy is overwritten, so a package left by an earlier run does not cause this
        // error.
        if (ec) return failure(fmt::format("cannot copy {}: {}", file.string(), ec.message()));
    }
    // The loop's local manifest is out of scope here, so the name means the function again. It
    // runs after the copying, and its exit status is passed on unchanged.
    if (int status = manifest(platform / "Android", packages); status != 0) return status;
    for (const auto& target : {assets / "slipstream" / "ApplicationSlipstream.json", assets / "ApplicationSlipstream.json"}) {
        if (!engine::FileSystem::writeText(target, *app)) return failure("cannot write " + target.string());
    }
    fmt::print(stderr, "wrote the slipstream copy of {} packages to {}\n", packages.size(), assets.string());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quon-pack: builds content packages and their build manifest"};
    // Exactly one subcommand must be given; the dispatch at the end relies on that.
    app.require_subcommand(1);

    // The options are bound to these variables by reference and filled during parsing, so they
    // have to stay alive until the parse is done.
    std::filesystem::path source, out;
    auto* packageCommand = app.add_subcommand("package", "Build a package from a source folder; prints its version hash");
    packageCommand->add_option("SRC_DIR", source, "source folder: package.json, templates/, scenes/, textures/")
        ->required()
        ->check(CLI::ExistingDirectory);
    packageCommand->add_option("OUT", out, "package file to write")->required();

    std::filesystem::path manifestOut;
    std::vector<std::filesystem::path> packages;
    auto* manifestCommand = app.add_subcommand("manifest", "Write the build manifest of a set of packages");
    manifestCommand->add_option("OUT", manifestOut, "build manifest file to write")->required();
    manifestCommand->add_option("PACKAGES", packages, "package files")->required()->check(CLI::ExistingFile);

    std::filesystem::path hashed;
    auto* hashCommand = app.add_subcommand("hash", "Print the version hash and name of a package");
    hashCommand->add_option("PACKAGE", hashed, "package file")->required()->check(CLI::ExistingFile);

    std::filesystem::path assets, appFile;
    std::string member;
    std::vector<std::filesystem::path> slipstreamPackages;
    auto* slipstreamCommand =
        app.add_subcommand("slipstream", "Write the slipstream copy of an app into a read-only assets folder");
    slipstreamCommand->add_option("ASSETS", assets, "the build's read-only assets folder")->required();
    slipstreamCommand->add_option("--app", appFile, "JSON file with the App record and its projects")
        ->required()
        ->check(CLI::ExistingFile);
    // Optional: when it is left out, the member stays empty and the whole file is taken as the
    // record.
    slipstreamCommand->add_option("--member", member, "take the record from this top-level member of the file");
    slipstreamCommand->add_option("PACKAGES", slipstreamPackages, "package files")->required()->check(CLI::ExistingFile);

    // Returns from main by itself on wrong arguments or a help request. After it, the required
    // options are filled and the existence checks have passed.
    CLI11_PARSE(app, argc, argv);
    // A subcommand tests true when it was given on the command line. With one of the four
    // required, falling through the three checks leaves hash.
    if (*slipstreamCommand) return slipstream(assets, appFile, member, slipstreamPackages);
    if (*packageCommand) return package(source, out);
    if (*manifestCommand) return manifest(manifestOut, packages);
    return hash(hashed);
}
