/*
 * Raises the exit event that start loads by name; when the load gives nothing, start logs a
 * warning and OnExitScanner does nothing.
 */
#include "app/poi/PrintMediaInterface.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void PrintMediaInterface::start() {
    m_ExitEvent = engine().resources().load<RerivavOveda::Utilities::SOArchitecture::Events::GameEvent>(std::string(EXIT_EVENT));
    if (!m_ExitEvent) engine::Log::warning("No event asset " + std::string(EXIT_EVENT) + "; the scanner cannot be closed from here", this);
}

void PrintMediaInterface::OnExitScanner() {
    if (m_ExitEvent) m_ExitEvent->Raise();
}
