#pragma once

#include "tools/quon/BootReport.h"

namespace RerivavOveda::NetworkingToolkit {
namespace Facades {
class CachingFacade;
}
namespace Samples {
class ApplicationController;
}
}  // namespace RerivavOveda::NetworkingToolkit

namespace quoncli {

struct SessionOptions;

// One run of the project start-up's boot scene on the device, on the terminal: the provider
// of each stretch, the app and what each project needs, the size question (confirm only),
// the progress bar, and the scene it opens. quon boot and the demo run it.
class BootRun {
public:
    bool yes = false;   // the size question answered at once
    bool json = false;  // no lines printed; the report is printed as one document
    BootReport report;

    // EXIT_OK once the initial scene is open, else EXIT_FAILURE_ with the reason printed.
    int run(const SessionOptions& options);

private:
    void say(const std::string& line);
    void noteProvider();
    void describeApp(RerivavOveda::NetworkingToolkit::Samples::ApplicationController& application,
                     RerivavOveda::NetworkingToolkit::Facades::CachingFacade* caching);
};

}  // namespace quoncli
