#pragma once

#include <string>

#include "engine/packages/Hash128.h"
#include "networkingtoolkit/AssetBundleLoadType.h"
#include "networkingtoolkit/ICacheable.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

// An engine content package to cache: its name, version hash, URL and where it is kept.
// Hold it by shared pointer: two wrappers are the same key only as the same object.
class AssetBundleWrapper : public Interfaces::ICacheable {
public:
    AssetBundleWrapper(std::string name, engine::Hash128 hash, engine::Uri remoteUri, AssetBundleLoadType loadType);

    engine::Uri GetRemoteUri() const override { return m_RemoteUri; }
    const std::string& GetName() const { return m_BundleName; }
    const engine::Hash128& GetHash() const { return m_BundleHash; }
    AssetBundleLoadType GetLoadType() const { return m_LoadType; }

private:
    engine::Hash128 m_BundleHash;
    std::string m_BundleName;
    engine::Uri m_RemoteUri;
    AssetBundleLoadType m_LoadType;
};

}  // namespace RerivavOveda::NetworkingToolkit::Classes
