/*
 * Builds the plain-file cacheable; the constructor without a time leaves m_LastUpdated at its
 * value-initialised default.
 */
#include "networkingtoolkit/FileWrapper.h"

#include <utility>

namespace RerivavOveda::NetworkingToolkit::Classes {

FileWrapper::FileWrapper(DateTime lastUpdated, engine::Uri remoteUri)
    : m_LastUpdated(lastUpdated), m_RemoteUri(std::move(remoteUri)) {}

FileWrapper::FileWrapper(engine::Uri remoteUri) : m_RemoteUri(std::move(remoteUri)) {}

}  // namespace RerivavOveda::NetworkingToolkit::Classes
