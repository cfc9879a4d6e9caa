#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The reply fixtures of this folder, written from the route server's record tables.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(QUON_SOURCE_DIR) + "/tests/app/route/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
