/*
 * Turns a list of tutorials into instantiated pages and dots, fills each page with its text and
 * image, and takes the pages down again. Images come from local files, either through the shared
 * helper or through a routine that can finish after its page has gone. destroyPages leaves the
 * dots alone, so callers clear those through pagination().
 */
#include "app/screens/tutorials/TutorialPages.h"

#include "app/route/records/RecordFiles.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/StringExtensions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/PaginationManager.h"
#include "engine/ui/TextLabel.h"
#include "engine/web/TextureDownloadHandler.h"
#include "engine/web/WebRequest.h"

namespace {

// Disposes the request on every way out of the routine: the normal end, the early co_return, and
// destruction of the routine while it is still waiting.
struct DisposeOnExit {
    std::shared_ptr<engine::WebRequest> request;
    ~DisposeOnExit() { request->dispose(); }
};

}  // namespace

// Null when the transform is unset or no scroll-snap view lies above it, so callers test the
// result.
engine::HorizontalScrollSnap* TutorialPages::scrollSnap() const {
    return scrollSnapTransform ? scrollSnapTransform->getComponentInParent<engine::HorizontalScrollSnap>(true) : nullptr;
}

engine::PaginationManager* TutorialPages::pagination() const {
    return paginationTransform ? paginationTransform->getComponent<engine::PaginationManager>() : nullptr;
}

// Appends to what the parents already hold, so earlier pages and dots must be removed first. An
// empty list builds nothing and changes no button.
void TutorialPages::buildPages(const std::vector<Tutorial>& tutorials, bool loadImage) {
    if (!tutorialPagePrefab || !scrollSnapTransform) return;
    engine::GameObject* last = nullptr;
    for (const Tutorial& tutorial : tutorials) {
        engine::GameObject* page = engine().instantiate(*tutorialPagePrefab, &scrollSnapTransform->transform(), false);
        page->setActive(true);
        // Dots are optional: without a template or a parent for them the pages are still built.
        if (togglePrefab && paginationTransform) {
            engine().instantiate(*togglePrefab, &paginationTransform->transform(), false)->setActive(true);
        }
        if (auto* text = page->getComponentInChildren<engine::TextLabel>(true)) {
            text->setText(StringExtensions::StripHtml(tutorial.text));
        }
        if (auto* image = page->getComponentInChildren<engine::RawImage>(true)) {
            if (tutorial.image.empty()) {
                image->setEnabled(false);
            } else {
                // By the absolute path of the local copy: a "file://" + path URL would read
                // escapes in the file's name as escapes.
                const std::string path = RecordFiles::localFile(tutorial.image).string();
                if (path.empty()) {
                    engine::Log::error(std::string(LOG_TAG) + "No local file for a tutorial image", page);
                } else if (loadImage) {
                    RawImageExtensions::LoadImage(image, path, false, this);
                } else {
                    // Not waited for: the loop goes on to the next page, and the texture is set
                    // whenever its request completes.
                    startRoutine(requestTexture(image, path));
                }
            }
        }
        last = page;
    }
    if (!last) return;
    std::vector<engine::Button*> buttons = last->getComponentsInChildren<engine::Button>(true);
    if (buttons.empty()) return;
    // With three tutorials only the third page gets its button activated here; on the first two it
    // keeps the state it has in the template.
    buttons.front()->gameObject()->setActive(true);
    // A local copy lets the listener hold the reference itself instead of this page builder; it is
    // tested at the tap, when the holder may be unset.
    engine::Ref<engine::GameObject> holder = tutorialHolder;
    buttons.front()->onClick.addListener([holder] {
        if (holder) holder->setActive(false);
    });
}

// The path is taken by value because the routine goes on after the caller's local string has been
// destroyed.
engine::Routine TutorialPages::requestTexture(engine::Ref<engine::RawImage> image, std::string path) {
    auto request = engine::WebRequest::get(path);
    request->setDownloadHandler(std::make_unique<engine::TextureDownloadHandler>());
    DisposeOnExit disposer{request};
    request->send();
    co_await *request;
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::error(path + " produced " + request->error());
        co_return;
    }
    auto texture = request->downloadHandlerAs<engine::TextureDownloadHandler>()->texture();
    // The image is tested only after the wait, since its page may have been destroyed in the
    // meantime.
    if (image && texture) image->setTexture(std::move(texture));
}

void TutorialPages::destroyPages() {
    // The view goes back to the first page while the pages still exist, so the next showing starts
    // there.
    if (engine::HorizontalScrollSnap* snap = scrollSnap()) snap->goToScreen(0);
    if (!scrollSnapTransform) return;
    // Collected into a separate list first, because destroying a page at once would change the
    // child list during the walk.
    std::vector<engine::GameObject*> pages;
    for (engine::Transform* child : scrollSnapTransform->transform().children()) pages.push_back(&child->gameObject());
    for (engine::GameObject* page : pages) {
        for (auto* image : page->getComponentsInChildren<engine::RawImage>(true)) image->setTexture(nullptr);
        engine().destroyImmediate(page);
    }
}
