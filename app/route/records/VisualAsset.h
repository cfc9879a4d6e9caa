#pragma once

#include <string>
#include <vector>

#include "app/route/records/ICachable.h"
#include "app/route/records/IDeletable.h"
#include "app/route/records/QuonTexture.h"

class RouteFiles;

// The AR content of a POI: a 3D model in an engine content package, a video or a panorama,
// with its textures, audio and placement.
class VisualAsset : public ICachable, public IDeletable {
public:
    static constexpr const char* TYPE_3D_MODEL = "3d_model";

    int id = 0;
    std::string visual_asset_type;  // "3d_model", "video" or "360_texture"
    std::string updated_at;
    std::string audio_url;
    bool loop_audio = false;
    bool has_alpha = false;
    double scale = 0.0;
    double position_y = 0.0;
    double rotation_x = 0.0;
    double rotation_y = 0.0;
    double rotation_z = 0.0;
    std::string content_url;
    std::string unity_ios_manifest;  // package version hash, 32 hexadecimal digits
    std::string unity_android_manifest;
    std::string unity_ios_content;  // package URL
    std::string unity_android_content;
    std::vector<QuonTexture> textures;

    // The content package of the platform the app runs on: the Android one on Android and
    // in the editor, the iOS one elsewhere.
    const std::string& packageUrl() const;
    const std::string& packageHash() const;

    // The package (when a 3D model) is in the engine's cache, and every texture, the
    // content file and the audio file are present.
    bool isCached() override;
    // Clears the cached package versions and deletes the files that exist.
    void Delete() override;
    // Lists the package (when a 3D model), the textures, the content file and the audio file.
    void addFilesTo(RouteFiles& files) const;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("visual_asset_type", visual_asset_type);
        v("updated_at", updated_at);
        v("audio_url", audio_url);
        v("loop_audio", loop_audio);
        v("has_alpha", has_alpha);
        v("scale", scale);
        v("position_y", position_y);
        v("rotation_x", rotation_x);
        v("rotation_y", rotation_y);
        v("rotation_z", rotation_z);
        v("content_url", content_url);
        v("unity_ios_manifest", unity_ios_manifest);
        v("unity_android_manifest", unity_android_manifest);
        v("unity_ios_content", unity_ios_content);
        v("unity_android_content", unity_android_content);
        v("textures", textures);
    }

private:
    bool isModel() const { return visual_asset_type == TYPE_3D_MODEL; }
    static bool usesAndroidPackage();
};
