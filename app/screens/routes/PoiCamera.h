#pragma once

#include <string>

class QuonContainer;
class Routepoi;

// What the route panels share about opening a POI's camera: the scene it opens in and who
// may open it from anywhere.
class PoiCamera {
public:
    static constexpr const char* SCENE_AR = "ARFoundation";
    static constexpr const char* SCENE_PANORAMA = "360Texture";
    static constexpr const char* TEXTURE_ASSET_TYPE = "360_texture";

    // The panorama scene for a 360 texture, or for a POI whose trackable lies on the POI
    // (less than a metre away: nothing to place in the world); the AR scene otherwise.
    static std::string sceneFor(const Routepoi& poi);
    // The logged-in user is the configured test account. An empty setting matches nobody:
    // a social-login user without an e-mail would match it otherwise.
    static bool isTestAccount(const QuonContainer* container);
};
