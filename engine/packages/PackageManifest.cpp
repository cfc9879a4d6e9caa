/*
 * Turns JSON text into manifests, node trees and scenes, and writes a manifest back as JSON. The
 * three parse functions share parseWith, which parses the text with simdjson and lets a Reader
 * walk the document, copying values into the result. Reader methods return false at the first
 * fault, their callers pass that up, and the message kept in the Reader ends in the caller's error
 * string. fromArchive adds the check that needs the archive: the entries named by textures must
 * exist. toJson writes the keys that Reader looks up, so the two must change together.
 */
#include "engine/packages/PackageManifest.h"

#include <simdjson.h>

#include <fmt/format.h>

#include <cmath>
#include <set>

#include "engine/json/JsonWriter.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageCache.h"

namespace engine {

namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// Walks the DOM, remembering where it is so that an error names the faulty place.
class Reader {
public:
    // Stays empty until something fails; parseWith reads it only after a read has returned false.
    std::string error;

    // Keeps the first message and returns false, so a check can report and leave in one statement.
    // An empty place is shown as "manifest".
    bool fail(const std::string& where, std::string_view what) {
        if (error.empty()) error = fmt::format("{}: {}", where.empty() ? "manifest" : where, what);
        return false;
    }

    bool optionalString(object o, const char* key, const std::string& where, std::string& out) {
        element value;
        // An absent key is fine and leaves out untouched, which is how defaults survive. A key
        // that is present with another type, null included, is an error.
        if (o[key].get(value) != simdjson::SUCCESS) return true;
        std::string_view s;
        if (value.get_string().get(s) != simdjson::SUCCESS) return fail(where + "." + key, "expected a string");
        out = std::string(s);
        return true;
    }

    bool optionalVec3(object o, const char* key, const std::string& where, glm::vec3& out) {
        element value;
        if (o[key].get(value) != simdjson::SUCCESS) return true;
        array a;
        if (value.get_array().get(a) != simdjson::SUCCESS || a.size() != 3) {
            return fail(where + "." + key, "expected a list of 3 numbers");
        }
        int i = 0;
        for (element item : a) {
            double d = 0;
            // The check is made on the float because that is what gets stored: 1e300 is a finite
            // double but not a finite float, so it is refused. Whole numbers such as 1 are
            // accepted by get_double.
            if (item.get_double().get(d) != simdjson::SUCCESS || !std::isfinite(static_cast<float>(d))) {
                return fail(where + "." + key, "expected a list of 3 numbers");
            }
            out[i++] = static_cast<float>(d);
        }
        return true;
    }

    // Fills one node and, through nodeList, its children, so the two methods recurse together.
    // Keys that are absent leave the template's defaults in place. The depth limit of the simdjson
    // parser bounds the recursion.
    bool node(element e, const std::string& where, NodeTemplate& out) {
        object o;
        if (e.get_object().get(o) != simdjson::SUCCESS) return fail(where, "expected an object (a node)");
        if (!optionalString(o, "name", where, out.name) || !optionalString(o, "tag", where, out.tag)) return false;
        element active;
        if (o["active"].get(active) == simdjson::SUCCESS && active.get_bool().get(out.active) != simdjson::SUCCESS) {
            return fail(where + ".active", "expected true or false");
        }
        if (!optionalVec3(o, "position", where, out.position) || !optionalVec3(o, "rotation", where, out.rotation) ||
            !optionalVec3(o, "scale", where, out.scale)) {
            return false;
        }
        // Used for both lists in turn; each get sets it before it is read.
        element list;
        if (o["components"].get(list) == simdjson::SUCCESS &&
            !eachOf(list, where + ".components", out.components,
                    [this](element c, const std::string& at, ComponentTemplate& t) { return component(c, at, t); })) {
            return false;
        }
        // No "children" key means a leaf. When the key is there, its list decides the result of
        // the whole node.
        return o["children"].get(list) != simdjson::SUCCESS || nodeList(list, where + ".children", out.children);
    }

    bool component(element e, const std::string& where, ComponentTemplate& out) {
        object o;
        if (e.get_object().get(o) != simdjson::SUCCESS) return fail(where, "expected an object (a component)");
        if (!optionalString(o, "type", where, out.type)) return false;
        // Catches an absent type as well as an empty one, since optionalString accepts both.
        if (out.type.empty()) return fail(where + ".type", "missing component type");
        element fields;
        if (o["fields"].get(fields) == simdjson::SUCCESS) {
            if (!fields.is_object()) return fail(where + ".fields", "expected an object");
            // The fields are kept as compact JSON text, not as an element, because elements point
            // into a parser that is gone once parseWith returns.
            out.fields = simdjson::minify(fields);
        }
        return true;
    }

    bool nodeList(element e, const std::string& where, std::vector<NodeTemplate>& out) {
        return eachOf(e, where, out, [this](element n, const std::string& at, NodeTemplate& t) { return node(n, at, t); });
    }

    // Reads each item of a list with read(item, where, slot), naming its index on failure.
    template <class T, class F>
    bool eachOf(element list, const std::string& where, std::vector<T>& out, F read) {
        array a;
        if (list.get_array().get(a) != simdjson::SUCCESS) return fail(where, "expected a list");
        std::size_t i = 0;
        for (element item : a) {
            // The slot is added before it is read, so a failed read leaves a half-filled last item
            // in out; parseWith drops the whole result then. The index extends the place at each
            // level, giving for example "manifest.assets[0].root.children[2]".
            if (!read(item, fmt::format("{}[{}]", where, i++), out.emplace_back())) return false;
        }
        return true;
    }

    // The kind decides which other key is required: "root" for a template, "file" for a texture,
    // "roots" for a scene. Name is checked first, so an asset lacking both name and kind is
    // reported for its name.
    bool asset(element e, const std::string& where, PackageManifest::Asset& out) {
        object o;
        if (e.get_object().get(o) != simdjson::SUCCESS) return fail(where, "expected an object (an asset)");
        std::string kind;
        if (!optionalString(o, "kind", where, kind) || !optionalString(o, "name", where, out.name)) return false;
        if (out.name.empty()) return fail(where + ".name", "missing asset name");
        element value;
        if (kind == "template") {
            out.kind = PackageManifest::Kind::Template;
            if (o["root"].get(value) != simdjson::SUCCESS) return fail(where + ".root", "missing node tree");
            return node(value, where + ".root", out.root);
        }
        if (kind == "texture") {
            out.kind = PackageManifest::Kind::Texture;
            if (!optionalString(o, "file", where, out.file)) return false;
            // Only the presence of a name is checked here; whether the archive has that entry is
            // left to fromArchive.
            return !out.file.empty() || fail(where + ".file", "missing archive entry");
        }
        if (kind == "scene") {
            out.kind = PackageManifest::Kind::Scene;
            if (o["roots"].get(value) != simdjson::SUCCESS) return fail(where + ".roots", "missing list of nodes");
            return nodeList(value, where + ".roots", out.roots);
        }
        // An absent kind arrives here too, as the unknown kind "".
        return fail(where + ".kind", fmt::format("unknown asset kind \"{}\"", kind));
    }

    bool manifest(element e, PackageManifest& out) {
        object o;
        if (e.get_object().get(o) != simdjson::SUCCESS) return fail("", "expected a JSON object");
        if (!optionalString(o, "name", "manifest", out.name)) return false;
        // The name becomes a folder in the package cache, so the cache's own rule is applied here.
        // A missing name fails too, because it is still empty.
        if (!PackageCache::isValidName(out.name)) return fail("manifest.name", "missing or not a plain package name");
        element value;
        std::int64_t format = 0;
        if (o["format"].get(value) != simdjson::SUCCESS || value.get_int64().get(format) != simdjson::SUCCESS) {
            return fail("manifest.format", "missing format version");
        }
        // The version must match exactly. It is not copied into out, whose format already starts
        // as kFormat.
        if (format != PackageManifest::kFormat) {
            return fail("manifest.format", fmt::format("unsupported format version {}", format));
        }
        // Dependencies may be left out, unlike the list of assets, which must be there even when
        // it is empty.
        if (o["dependencies"].get(value) == simdjson::SUCCESS) {
            array a;
            if (value.get_array().get(a) != simdjson::SUCCESS) return fail("manifest.dependencies", "expected a list");
            for (element d : a) {
                std::string_view s;
                if (d.get_string().get(s) != simdjson::SUCCESS) return fail("manifest.dependencies", "expected names");
                out.dependencies.emplace_back(s);
            }
        }
        array assets;
        if (o["assets"].get(value) != simdjson::SUCCESS || value.get_array().get(assets) != simdjson::SUCCESS) {
            return fail("manifest.assets", "missing list of assets");
        }
        // Names are unique across all kinds, so a template and a texture cannot both be called
        // "door". find relies on this, as it looks up by name alone.
        std::set<std::string> names;
        std::size_t i = 0;
        for (element a : assets) {
            const std::string where = fmt::format("manifest.assets[{}]", i++);
            if (!asset(a, where, out.assets.emplace_back())) return false;
            if (!names.insert(out.assets.back().name).second) {
                return fail(where + ".name", fmt::format("duplicate asset name \"{}\"", out.assets.back().name));
            }
        }
        return true;
    }
};

// Parses the text and hands the root element to read along with out, which may already carry
// defaults. The caller gets the finished value or nothing, never a partly read one. The parser
// owns the document, so read must copy out whatever is to be kept.
template <class T, class F>
std::optional<T> parseWith(std::string_view json, std::string* error, F&& read, T out = T{}) {
    simdjson::dom::parser parser;
    element root;
    // The true lets simdjson copy the text into a buffer with the padding it needs after the end,
    // so callers can pass an ordinary string_view.
    if (auto code = parser.parse(json.data(), json.size(), true).get(root); code != simdjson::SUCCESS) {
        if (error) *error = fmt::format("not JSON ({})", simdjson::error_message(code));
        return std::nullopt;
    }
    Reader reader;
    if (!read(reader, root, out)) {
        if (error) *error = reader.error;
        return std::nullopt;
    }
    return out;
}

// JSON text of a string, escaped as every record is.
std::string jsonText(std::string_view s) {
    // Callers put the result where a JSON value belongs and add no quotes, so it has to bring its
    // own.
    JsonWriter writer(false);
    writer.write(std::string(s));
    return writer.take();
}

// The numbers are printed in fmt's shortest form that still identifies the float, so (1, 0.5, 0)
// becomes [1,0.5,0].
std::string vec3(const glm::vec3& v) { return fmt::format("[{},{},{}]", v.x, v.y, v.z); }

// Appends to one shared string while it descends, so a parent's text is continued after its
// children are written.
void writeNode(const NodeTemplate& n, std::string& out) {
    out += fmt::format("{{\"name\":{},\"tag\":{},\"active\":{},\"position\":{},\"rotation\":{},\"scale\":{},\"components\":[",
                       jsonText(n.name), jsonText(n.tag), n.active ? "true" : "false", vec3(n.position), vec3(n.rotation),
                       vec3(n.scale));
    for (std::size_t i = 0; i < n.components.size(); ++i) {
        if (i) out += ',';
        // The type is escaped, but fields goes in as raw JSON. It must already be valid JSON text,
        // as what component() stores from minify is; a plain string here would break the document.
        out += fmt::format("{{\"type\":{},\"fields\":{}}}", jsonText(n.components[i].type), n.components[i].fields);
    }
    out += "],\"children\":[";
    for (std::size_t i = 0; i < n.children.size(); ++i) {
        if (i) out += ',';
        writeNode(n.children[i], out);
    }
    out += "]}";
}

}  // namespace

std::optional<PackageManifest> PackageManifest::parse(std::string_view json, std::string* error) {
    return parseWith<PackageManifest>(json, error, [](Reader& r, element e, PackageManifest& out) { return r.manifest(e, out); });
}

std::optional<NodeTemplate> PackageManifest::parseNode(std::string_view json, std::string* error,
                                                       const std::string& defaultName) {
    NodeTemplate initial;
    // Set before reading, so it stays only when the root has no "name" key. An explicit empty name
    // replaces it, and children are not given this default.
    initial.name = defaultName;
    return parseWith<NodeTemplate>(
        json, error, [](Reader& r, element e, NodeTemplate& out) { return r.node(e, "root", out); }, std::move(initial));
}

std::optional<std::vector<NodeTemplate>> PackageManifest::parseScene(std::string_view json, std::string* error) {
    return parseWith<std::vector<NodeTemplate>>(json, error, [](Reader& r, element e, std::vector<NodeTemplate>& out) {
        element roots;
        // The object test comes first, so a bare list of nodes is refused with the same message as
        // an object without "roots". An empty "roots" list is accepted and gives an empty scene.
        if (!e.is_object() || e["roots"].get(roots) != simdjson::SUCCESS) return r.fail("scene", "missing list \"roots\"");
        return r.nodeList(roots, "roots", out);
    });
}

std::optional<PackageManifest> PackageManifest::fromArchive(const PackageArchive& archive, std::string* error) {
    const std::string* text = archive.find(kEntryName);
    if (!text) {
        if (error) *error = "no manifest.json in the archive";
        return std::nullopt;
    }
    // The reason is collected locally so that it can be given a prefix, and so that error may be
    // null.
    std::string why;
    auto manifest = parse(*text, &why);
    if (!manifest) {
        if (error) *error = "wrong manifest: " + why;
        return std::nullopt;
    }
    for (const auto& asset : manifest->assets) {
        // Checks that the entry exists, not that its bytes are an image.
        if (asset.kind == Kind::Texture && !archive.find(asset.file)) {
            if (error) *error = fmt::format("wrong manifest: texture '{}' names the missing entry '{}'", asset.name, asset.file);
            return std::nullopt;
        }
    }
    return manifest;
}

std::string PackageManifest::toJson() const {
    std::string out = fmt::format("{{\"name\":{},\"format\":{},\"dependencies\":[", jsonText(name), format);
    for (std::size_t i = 0; i < dependencies.size(); ++i) {
        if (i) out += ',';
        out += jsonText(dependencies[i]);
    }
    out += "],\"assets\":[";
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const Asset& a = assets[i];
        if (i) out += ',';
        out += fmt::format("{{\"kind\":\"{}\",\"name\":{},", kindName(a.kind), jsonText(a.name));
        // Only the data of the asset's own kind is written; the other members of Asset are left
        // out.
        switch (a.kind) {
            case Kind::Template:
                out += "\"root\":";
                writeNode(a.root, out);
                break;
            case Kind::Texture: out += "\"file\":" + jsonText(a.file); break;
            case Kind::Scene:
                out += "\"roots\":[";
                for (std::size_t r = 0; r < a.roots.size(); ++r) {
                    if (r) out += ',';
                    writeNode(a.roots[r], out);
                }
                out += ']';
                break;
        }
        out += '}';
    }
    return out + "]}";
}

// The pointer refers into assets, so it ends with the manifest or when the list changes. In a
// parsed manifest the first match is the only one.
const PackageManifest::Asset* PackageManifest::find(const std::string& assetName) const {
    for (const Asset& a : assets) {
        if (a.name == assetName) return &a;
    }
    return nullptr;
}

// These words must stay equal to those compared in Reader::asset, or toJson would write manifests
// that parse refuses. The last return covers a value outside the enum.
const char* PackageManifest::kindName(Kind kind) {
    switch (kind) {
        case Kind::Template: return "template";
        case Kind::Texture: return "texture";
        case Kind::Scene: return "scene";
    }
    return "template";
}

}  // namespace engine
