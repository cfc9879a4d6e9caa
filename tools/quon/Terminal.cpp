/*
 * Asks the user questions, reads secrets and draws a progress bar. Prompts and the bar go to
 * standard error, which leaves standard output to a command's result, and answers are read line by
 * line from standard input. Drawing the bar sets a flag that tells the closing call whether a line
 * is still open.
 */
#include "tools/quon/Terminal.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iostream>

#include <fmt/format.h>

namespace quoncli {

namespace {
bool progressShown = false;
}

bool Terminal::confirm(std::string_view question, bool assumeYes) {
    if (assumeYes) {
        fmt::print(stderr, "{} [y/N] y\n", question);
        return true;
    }
    fmt::print(stderr, "{} [y/N] ", question);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        fmt::print(stderr, "\n");
        return false;
    }
    // tolower needs unsigned char values, hence the parameter type; "YES" becomes "yes", while an
    // empty line matches neither word and counts as no.
    std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
    return answer == "y" || answer == "yes";
}

bool Terminal::acknowledge(std::string_view message, bool assumeYes) {
    if (assumeYes) {
        fmt::print(stderr, "{} [Enter]\n", message);
        return true;
    }
    fmt::print(stderr, "{} [Enter] ", message);
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line)) {
        fmt::print(stderr, "\n");
        return false;
    }
    return true;
}

std::optional<std::string> Terminal::readSecret(std::string_view prompt) {
    const bool tty = isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (tty) {
        fmt::print(stderr, "{}", prompt);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (tty) {
        // Put back whether or not a line was read, as the terminal would otherwise stay without
        // echo. The newline stands in for the user's Enter, which was not shown.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        fmt::print(stderr, "\n");
    }
    if (!got) return std::nullopt;
    // A line with a CRLF ending keeps its carriage return, which is not part of the secret.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void Terminal::progress(std::string_view label, int percentage) {
    const int p = std::clamp(percentage, 0, 100);
    constexpr int width = 30;
    // Whole cells, rounded down: 50 percent fills 15 of 30, 99 percent fills 29.
    const int filled = p * width / 100;
    fmt::print(stderr, "\r{} [{}{}] {:3d}%", label, std::string(filled, '#'), std::string(width - filled, '.'), p);
    std::fflush(stderr);
    progressShown = true;
}

void Terminal::progressDone() {
    if (!progressShown) return;
    fmt::print(stderr, "\n");
    progressShown = false;
}

}  // namespace quoncli
