#pragma once

#include <string>

namespace quoncli {

// quon demo: a visitor's whole road on the sample server, from a first online start through the
// downloads and the screens of a walk (each screen a child quon command on the same device) to an
// offline start with the downloaded routes, ending with a short summary.
class Demo {
public:
    static constexpr const char* EMAIL_SETTING = "demo.email";
    static constexpr const char* PASSWORD_SETTING = "demo.password";
    static constexpr const char* SERVER_SETTING = "demo.sample_server";
    // The sample data's own account (sample/app.json), kept as the settings' defaults.
    static constexpr const char* SAMPLE_EMAIL = "demo@havenstad.example";
    static constexpr const char* SAMPLE_PASSWORD = "Haven&Kade=2027";

    // device: the folder to use; empty for a fresh one.
    static int run(const std::string& device);
};

}  // namespace quoncli
