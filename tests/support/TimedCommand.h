#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Runs a program found on PATH with these arguments (args[0] is the program) and waits for
// it: the wall time in seconds when it exited with status 0, else a negative value. With
// quiet, its standard output and error go to /dev/null. With peakResidentBytes, the
// program's peak resident memory goes there. Benchmarks time their peers with it.
double timedCommand(const std::vector<std::string>& args, bool quiet = false, long long* peakResidentBytes = nullptr);

}  // namespace testsupport
