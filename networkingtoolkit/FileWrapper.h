#pragma once

#include "networkingcore/UriWrapper.h"
#include "networkingtoolkit/ICacheable.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

// A plain file to cache: its URL and, when known, the time it last changed on the server
// (unknown is UriWrapper::unknownTime()).
class FileWrapper : public Interfaces::ICacheable {
public:
    using DateTime = NetworkingCore::Classes::UriWrapper::DateTime;

    FileWrapper(DateTime lastUpdated, engine::Uri remoteUri);
    explicit FileWrapper(engine::Uri remoteUri);

    engine::Uri GetRemoteUri() const override { return m_RemoteUri; }
    DateTime GetLastUpdated() const { return m_LastUpdated; }

private:
    DateTime m_LastUpdated{};
    engine::Uri m_RemoteUri;
};

}  // namespace RerivavOveda::NetworkingToolkit::Classes
