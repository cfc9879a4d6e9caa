/*
 * Turns source folders into package archives and describes a set of finished packages. fromSource
 * collects templates, scenes and textures into a manifest, puts the texture bytes and the manifest
 * text into an archive, and reads the manifest back through the same check that loading a package
 * file uses here. pack adds writing the file and reporting its name, hash and asset count.
 * buildManifest starts from package files instead: it reads them all first and then works out what
 * each one needs, directly or through others. Failures end the work with a reason in the optional
 * error string.
 */
#include "engine/packages/PackageWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <system_error>

#include "engine/core/FileSystem.h"
#include "engine/core/Strings.h"
#include "engine/json/JsonUtility.h"
#include "engine/media/Texture.h"
#include "engine/packages/PackageCache.h"
#include "engine/packages/PackageManifest.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// What package.json may hold. An empty name means that fromSource keeps the folder's name.
struct PackageSource {
    std::string name;
    std::vector<std::string> dependencies;
    template <class V> void Fields(V& v) {
        v("name", name);
        v("dependencies", dependencies);
    }
};

// Returns false so that bool functions can report and leave in one statement; does nothing more
// when error is null.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The files of a source sub-folder in name order, hidden files left out; an absent folder
// has none.
bool listFiles(const fs::path& folder, std::vector<fs::path>& out, std::string* error) {
    std::error_code ec;
    // Nothing is added to out for an absent folder. Since this function appends, callers clear the
    // list before they reuse it.
    if (!fs::exists(folder, ec)) return true;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with(".")) continue;
        // A sub-folder is an error rather than being skipped, so its contents are not left out
        // unnoticed.
        if (!entry.is_regular_file(ec)) return fail(error, fmt::format("{}: not a file", entry.path().string()));
        out.push_back(entry.path());
    }
    if (ec) return fail(error, fmt::format("{}: {}", folder.string(), ec.message()));
    // Directory iteration has no defined order; sorting gives the same asset order, and so the
    // same manifest text, wherever the folder is packed.
    std::sort(out.begin(), out.end());
    return true;
}

bool readFile(const fs::path& file, std::string& out, std::string* error) {
    auto text = FileSystem::readText(file);
    if (!text) return fail(error, fmt::format("{}: cannot be read", file.string()));
    out = std::move(*text);
    return true;
}

}  // namespace

std::optional<PackageArchive> PackageWriter::fromSource(const fs::path& sourceFolder, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(sourceFolder, ec)) {
        fail(error, fmt::format("{}: not a folder", sourceFolder.string()));
        return std::nullopt;
    }
    PackageManifest manifest;
    manifest.name = fs::absolute(sourceFolder, ec).lexically_normal().filename().string();
    // A path such as "door/" normalises to one that ends in a slash, whose filename is empty. The
    // parent of that path is the folder itself, which gives "door".
    if (manifest.name.empty()) manifest.name = fs::absolute(sourceFolder, ec).parent_path().filename().string();
    std::string text;
    if (fs::exists(sourceFolder / "package.json", ec)) {
        if (!readFile(sourceFolder / "package.json", text, error)) return std::nullopt;
        auto source = JsonUtility::FromJson<PackageSource>(text);
        if (!source) {
            fail(error, "package.json: not a JSON object");
            return std::nullopt;
        }
        if (!source->name.empty()) manifest.name = source->name;
        manifest.dependencies = source->dependencies;
    }
    if (!PackageCache::isValidName(manifest.name)) {
        fail(error, fmt::format("package.json: \"{}\" is not a plain package name", manifest.name));
        return std::nullopt;
    }

    PackageArchive archive;
    std::vector<fs::path> files;
    // text, files and why are shared with the lambdas below: jsonAssets loads a file into text,
    // and its read callback parses text and leaves the reason in why.
    std::string why;
    // Names the file relative to the source folder, as in "templates/door.json: ...", and returns
    // false like fail.
    auto sourceError = [&](const fs::path& file, const std::string& reason) {
        return fail(error, fmt::format("{}: {}", fs::relative(file, sourceFolder, ec).string(), reason));
    };

    // The .json files of a folder, each turned into an asset named after the file.
    auto jsonAssets = [&](const char* folder, PackageManifest::Kind kind, auto&& read) {
        files.clear();
        if (!listFiles(sourceFolder / folder, files, error)) return false;
        for (const auto& file : files) {
            if (file.extension() != ".json") return sourceError(file, fmt::format("{} are .json files", folder));
            if (!readFile(file, text, error)) return false;
            // The reference holds while read runs because the callbacks fill this asset and add no
            // others.
            PackageManifest::Asset& asset = manifest.assets.emplace_back();
            asset.kind = kind;
            asset.name = file.stem().string();
            if (!read(asset)) return sourceError(file, why);
        }
        return true;
    };
    // Assets end up in the manifest as templates, then scenes, then textures. The asset name is
    // passed as the default for a root node without one.
    const bool templatesRead = jsonAssets("templates", PackageManifest::Kind::Template, [&](PackageManifest::Asset& asset) {
        auto node = PackageManifest::parseNode(text, &why, asset.name);
        if (node) asset.root = std::move(*node);
        return node.has_value();
    });
    if (!templatesRead || !jsonAssets("scenes", PackageManifest::Kind::Scene, [&](PackageManifest::Asset& asset) {
            auto roots = PackageManifest::parseScene(text, &why);
            if (roots) asset.roots = std::move(*roots);
            return roots.has_value();
        })) {
        return std::nullopt;
    }
    files.clear();
    if (!listFiles(sourceFolder / "textures", files, error)) return std::nullopt;
    for (const auto& file : files) {
        // Lower case is for the comparison only. The entry keeps the file's spelling, so Door.PNG
        // becomes the asset "Door" with the entry "textures/Door.PNG".
        const std::string extension = Strings::lower(file.extension().string());
        if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") {
            sourceError(file, "textures are .png, .jpg or .jpeg files");
            return std::nullopt;
        }
        if (!readFile(file, text, error)) return std::nullopt;
        // The decoded image is dropped; decoding only proves that the bytes can be read. The
        // archive gets the file's original bytes.
        if (!Texture::decode(text, &why)) {
            sourceError(file, "not an image: " + why);
            return std::nullopt;
        }
        PackageManifest::Asset& asset = manifest.assets.emplace_back();
        asset.kind = PackageManifest::Kind::Texture;
        asset.name = file.stem().string();
        asset.file = "textures/" + file.filename().string();
        archive.entries[asset.file] = std::move(text);
    }

    // Written last because it lists the assets gathered above. A templates/door.json beside a
    // textures/door.png is caught by the read that follows, since both are named "door".
    archive.entries[PackageManifest::kEntryName] = manifest.toJson();
    // Read back as the engine reads it: duplicate names and the like fail here, not on a device.
    if (!PackageManifest::fromArchive(archive, &why)) {
        fail(error, why);
        return std::nullopt;
    }
    return archive;
}

std::optional<PackageWriter::Built> PackageWriter::pack(const fs::path& sourceFolder, const fs::path& packageFile,
                                                        std::string* error) {
    auto archive = fromSource(sourceFolder, error);
    if (!archive || !archive->write(packageFile, error)) return std::nullopt;
    // fromSource has already passed this archive through the same call, so the result is used
    // without a test.
    auto manifest = PackageManifest::fromArchive(*archive);
    return Built{manifest->name, archive->contentHash(), manifest->assets.size()};
}

std::optional<PackageBuildManifest> PackageWriter::buildManifest(const std::vector<fs::path>& packageFiles,
                                                                 std::string* error) {
    struct Read {
        PackageManifest manifest;
        PackageBuildManifestEntry entry;
    };
    std::vector<Read> packages;
    std::map<std::string, std::size_t> byName;
    for (const auto& file : packageFiles) {
        std::string why;
        auto archive = PackageArchive::read(file, &why);
        // why is filled by whichever step failed, the archive or the manifest, so one message
        // covers both.
        auto manifest = archive ? PackageManifest::fromArchive(*archive, &why) : std::nullopt;
        if (!manifest) {
            fail(error, fmt::format("{}: {}", file.string(), why));
            return std::nullopt;
        }
        // The size before the new item is added is the index that item will get, so byName points
        // into packages.
        if (!byName.emplace(manifest->name, packages.size()).second) {
            fail(error, fmt::format("{}: package '{}' is given twice", file.string(), manifest->name));
            return std::nullopt;
        }
        Read& read = packages.emplace_back();
        read.entry.m_FileName = file.filename().string();
        read.entry.m_Hash = archive->contentHash().toString();
        read.manifest = std::move(*manifest);
    }

    PackageBuildManifest out;
    // A second pass is needed because a package may depend on one given later in the list.
    for (Read& read : packages) {
        // Depth first, a package's own needs before it; the set stops cycles.
        std::vector<std::string> closure;
        // Starting with the package's own name keeps it out of its own list, even in a cycle. If A
        // needs B, B needs C and C needs A, visiting from A stops at the second A and yields C, B.
        std::set<std::string> seen{read.manifest.name};
        auto visit = [&](auto& self, const std::string& name) -> void {
            if (!seen.insert(name).second) return;
            // A name that was not given has no known needs, so it is added as it stands.
            if (auto it = byName.find(name); it != byName.end()) {
                for (const auto& next : packages[it->second].manifest.dependencies) self(self, next);
            }
            closure.push_back(name);
        };
        for (const auto& dependency : read.manifest.dependencies) visit(visit, dependency);
        read.entry.m_Dependencies = std::move(closure);
        // Keys and values are parallel lists and must grow together. The name is copied and only
        // the entry is moved, because later packages still look up this manifest's dependencies.
        out.m_Keys.push_back(read.manifest.name);
        out.m_Values.push_back(std::move(read.entry));
    }
    return out;
}

}  // namespace engine
