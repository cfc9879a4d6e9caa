#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "networkingcore/Extensions.h"

// Loads an image file or URL into a raw UI image, in the background of the run loop.
class RawImageExtensions {
public:
    // Starts setImage on mo, or on the image itself when mo is absent or gone; nothing for
    // an empty uri. The image changes when the download ends.
    static void LoadImage(engine::RawImage* image, const std::string& uri, bool keepAsset, engine::Component* mo = nullptr);
    // The same for the raw image on a rectangle's object (none there: nothing happens).
    static void LoadImage(engine::RectTransform* rectTransform, const std::string& uri, bool keepAsset,
                          engine::Component* mo = nullptr);
    // The same as a routine a caller can wait on; it ends when the image has been set.
    static engine::Routine LoadImageAsync(engine::RawImage* image, std::string uri, bool keepAsset,
                                          engine::Component* mo = nullptr);

    // Fetches uri (a web URL, or an absolute local file path, read as a file URL) as a
    // texture and shows it. On an error the image keeps what it showed and the error text
    // and URL (access token masked) go to the log. The texture the image showed before is
    // released at once: it is freed unless something else still shows it, so keepAsset
    // changes nothing here. An aspect-ratio fitter on the image's object takes the new
    // width / height. An image destroyed during the download drops the texture.
    static engine::Routine setImage(engine::Ref<engine::RawImage> image, std::string uri, bool keepAsset);

    class WaitFor {
    public:
        // Waits frameCount frames; none for 0 or less.
        static engine::Routine Frames(int frameCount);
    };

    template <class R, class KeySelector>
    static auto DistinctBy(R&& source, KeySelector keySelector) {
        return RerivavOveda::NetworkingCore::Misc::Extensions::DistinctBy(std::forward<R>(source), std::move(keySelector));
    }
};
