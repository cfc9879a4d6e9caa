#pragma once

#include <string>

namespace platform {

// What the system share dialog is opened with. Every value is handed over as it is, as
// its own field: nothing of it is ever part of a command.
struct ShareRequest {
    std::string text;          // the message body
    std::string file;          // full path of a file to attach, or empty
    std::string url;
    std::string subject;
    std::string mimeType;
    bool chooser = false;      // force the app chooser
    std::string chooserTitle;
};

}  // namespace platform
