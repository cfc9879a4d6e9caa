/*
 * Fills in a location together with one known fact about it, a size or a change time. Whatever a
 * constructor is not given, or cannot parse, keeps its member default of 0 bytes or the epoch.
 */
#include "networkingcore/UriWrapper.h"

#include <utility>

#include "engine/culture/DateTimeText.h"

namespace RerivavOveda::NetworkingCore::Classes {

UriWrapper::UriWrapper(engine::Uri location, std::int64_t byteSize)
    : location(std::move(location)), byteSize(byteSize) {}

UriWrapper::UriWrapper(engine::Uri location, DateTime lastUpdated)
    : location(std::move(location)), last_updated(lastUpdated) {}

UriWrapper::UriWrapper(engine::Uri location, std::string_view lastUpdatedText) : location(std::move(location)) {
    if (auto parsed = engine::DateTimeText::parse(lastUpdatedText)) last_updated = *parsed;
}

}  // namespace RerivavOveda::NetworkingCore::Classes
