#pragma once

#include <string>

#include "app/check/RecordPath.h"
#include "engine/core/Routine.h"

class CheckReport;
class MediaInventory;

// The apps/projects service of a client app, as the start-up's project delivery meets it:
// the app record, its projects and the build manifest of its content build must come and
// read; every project's scene, and each package it needs, must be in the manifest. The
// packages and expansion files go into the inventory, so the media check fetches them once.
class ProjectsCheck {
public:
    ProjectsCheck(CheckReport& report, MediaInventory& inventory) : report_(report), inventory_(inventory) {}

    // identifier and version as the app's server configuration names them; the service's
    // address, token and storage base are the settings of ProjectApi. The report and the
    // inventory must outlive the routine.
    engine::Routine run(std::string identifier, int version, RecordPath path);

private:
    CheckReport& report_;
    MediaInventory& inventory_;
};
