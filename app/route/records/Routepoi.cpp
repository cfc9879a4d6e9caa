/*
 * Holds the media side of a POI: applying an AR reply, testing that the needed files are present
 * and listing them for deletion. isCached and addFilesTo walk the same media under the same has_ar
 * and has_audio conditions, so a new kind of media belongs in both.
 */
#include "app/route/records/Routepoi.h"

#include "app/route/records/RecordFiles.h"
#include "app/route/records/RouteFiles.h"
#include "engine/core/Log.h"

void Routepoi::SetFound(bool f) {
    wasFound = f;
    // Raised after wasFound is set, so listeners see the new state; repeated calls with true raise
    // it again.
    if (f) found.invoke();
}

std::filesystem::path Routepoi::getVideoLocation() const { return RecordFiles::localFile(treasure_video_url); }

void Routepoi::fromARHolder(const ARHolder& holder) {
    if (!holder.trackable.empty()) trackable = holder.trackable.front();
    if (!holder.visual_asset.empty()) visualAsset = holder.visual_asset.front();
    // Must follow the visual asset assignment, which would overwrite the textures.
    if (!holder.textures.empty()) visualAsset.textures = holder.textures;
}

bool Routepoi::isCached() {
    if (has_ar && !visualAsset.isCached()) return false;
    if (!image.isCached()) return false;
    // An audio flag with an empty URL does not make the POI incomplete.
    if (has_audio && !audio_url.empty() && !RecordFiles::isPresent(audio_url)) return false;
    if (!treasure_video_url.empty() && !RecordFiles::isPresent(treasure_video_url)) return false;
    if (!treasure_image.isCached()) return false;
    return treasure_inactive_image.isCached();
}

void Routepoi::Delete() {
    RouteFiles own;
    addFilesTo(own);
    own.deleteExcept({});
}

void Routepoi::addFilesTo(RouteFiles& files) const {
    if (has_ar) visualAsset.addFilesTo(files);
    image.addFilesTo(files);
    if (has_audio) files.addFile(audio_url);
    files.addFile(treasure_video_url);
    treasure_image.addFilesTo(files);
    treasure_inactive_image.addFilesTo(files);
}

IJobifier::JobList Routepoi::toJobList() {
    engine::Log::error("Routepoi.toJobList is not implemented");
    return {};
}
