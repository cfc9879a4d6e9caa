/*
 * Moves the name and URL in and copies the hash and load type. Nothing is checked, so an invalid
 * hash is kept as given.
 */
#include "networkingtoolkit/AssetBundleWrapper.h"

#include <utility>

namespace RerivavOveda::NetworkingToolkit::Classes {

AssetBundleWrapper::AssetBundleWrapper(std::string name, engine::Hash128 hash, engine::Uri remoteUri,
                                       AssetBundleLoadType loadType)
    : m_BundleHash(hash), m_BundleName(std::move(name)), m_RemoteUri(std::move(remoteUri)), m_LoadType(loadType) {}

}  // namespace RerivavOveda::NetworkingToolkit::Classes
