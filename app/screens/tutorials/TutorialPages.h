#pragma once

#include <memory>
#include <vector>

#include "app/route/records/Tutorial.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class HorizontalScrollSnap;
class PaginationManager;
}  // namespace engine

// What the app's and a route's tutorial share: the templates and parents set in the scene,
// building one page and one page dot per tutorial in the scroll-snap view, and taking the
// pages down again. The scroll-snap view is the one above scrollSnapTransform, the
// pagination the one on paginationTransform.
class TutorialPages : public engine::Component {
public:
    static constexpr const char* LOG_TAG = "[Tutorial] ";

    // Set in the scene.
    std::shared_ptr<QuonContainer> container;
    // A page: a text, a raw image and a close button that starts inactive.
    engine::Ref<engine::GameObject> tutorialPagePrefab;
    engine::Ref<engine::GameObject> togglePrefab;
    engine::Ref<engine::RectTransform> scrollSnapTransform;
    engine::Ref<engine::RectTransform> paginationTransform;
    engine::Ref<engine::GameObject> tutorialHolder;

    engine::HorizontalScrollSnap* scrollSnap() const;
    engine::PaginationManager* pagination() const;

protected:
    // One page and one toggle per tutorial, the text stripped of HTML; the last page's
    // first button shows and closes tutorialHolder. Images by their local file: fetched
    // as a texture request (errors logged as "<uri> produced <error>") or, with
    // loadImage, through RawImageExtensions.
    void buildPages(const std::vector<Tutorial>& tutorials, bool loadImage);
    // Back to page 0; each page's texture is released and the page destroyed at once.
    void destroyPages();

private:
    engine::Routine requestTexture(engine::Ref<engine::RawImage> image, std::string path);
};
