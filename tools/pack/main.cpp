// quon-pack: builds content packages from source folders and the build manifest of a set
// of packages.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/FileSystem.h"
#include "engine/json/JsonUtility.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageManifest.h"
#include "engine/packages/PackageWriter.h"

namespace {

int failure(const std::string& message) {
    fmt::print(stderr, "quon-pack: error: {}\n", message);
    return 1;
}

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
    for (std::size_t i = 0; i < manifest->m_Keys.size(); ++i) {
        // The storage layout finds a package under its name, so say when the file is named otherwise.
        if (manifest->m_Values[i].m_FileName != manifest->m_Keys[i]) {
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
    auto manifest = archive ? engine::PackageManifest::fromArchive(*archive, &error) : std::nullopt;
    if (!manifest) return failure(fmt::format("{}: {}", file.string(), error));
    fmt::print("{} {}\n", archive->contentHash().toString(), manifest->name);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quon-pack: builds content packages and their build manifest"};
    app.require_subcommand(1);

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

    CLI11_PARSE(app, argc, argv);
    if (*packageCommand) return package(source, out);
    if (*manifestCommand) return manifest(manifestOut, packages);
    return hash(hashed);
}
