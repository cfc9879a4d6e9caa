#pragma once

#include <string>
#include <vector>

namespace quoncli {

// quon itself run as a child with other arguments, as a user would run the next command:
// the demo shows each screen command's own output. Arguments go to the program as they are
// (no shell); its standard input is empty.
class ChildCommand {
public:
    struct Outcome {
        int status = -1;
        std::string out;
    };

    static Outcome run(const std::vector<std::string>& args);
};

}  // namespace quoncli
