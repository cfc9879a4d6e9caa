#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quoncli {

// The front end's talk with the user: questions and passwords on the terminal (or read
// from standard input when that is no terminal) and the progress bar on standard error.
class Terminal {
public:
    // Asks a yes/no question on standard error; an answer of y or yes (any case) is yes,
    // end of input is no. With assumeYes the question is shown as answered.
    static bool confirm(std::string_view question, bool assumeYes);
    // Shows a message that has only an OK button and waits for Enter; false at end of input.
    // With assumeYes it is shown as answered.
    static bool acknowledge(std::string_view message, bool assumeYes);
    // A secret from standard input: prompted without echo on a terminal, else the next
    // line. Nothing at end of input.
    static std::optional<std::string> readSecret(std::string_view prompt);
    // Draws "label [#####.....]  50%" in place on standard error; done() ends the line.
    static void progress(std::string_view label, int percentage);
    static void progressDone();
};

}  // namespace quoncli
