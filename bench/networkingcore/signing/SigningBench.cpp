// Signing a typical storage GET as the download jobs do, against botocore signing the same
// request in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "networkingcore/AWS4SignerForAuthorizationHeader.h"

namespace {

using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerBase;
using RerivavOveda::NetworkingCore::AWSUtilities::AWS4SignerForAuthorizationHeader;

constexpr const char* kUrl = "http://quon-content.s3-eu-west-1.amazonaws.com/content/v12/Android/scenes";
// Made-up identity: the benchmark signs, it never sends.
constexpr const char* kAccessKey = "BENCHACCESSKEY";
constexpr const char* kSecret = "bench-secret";
// Each side's time is per signature, so the two counts need not match; this one is divided out
// below, while the peer's is passed to its script.
constexpr int kOurIterations = 50000;
constexpr int kPeerIterations = 3000;

// Takes the lowest of five rounds, each the mean over all its signatures, so a round slowed by
// other work on the machine does not set the figure. A round of 500,000 us over 50,000 signatures
// counts as 10 us.
double oursMicroseconds() {
    const engine::Uri uri(kUrl);
    std::size_t sink = 0;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kOurIterations; ++i) {
            // The signer and its headers are built afresh for every signature, so their cost is
            // part of the figure. The URL is parsed once outside the loop and only assigned here.
            AWS4SignerForAuthorizationHeader signer;
            signer.EndpointUri = uri;
            signer.HttpMethod = "GET";
            signer.Service = "s3";
            signer.Region = "eu-west-1";
            AWS4SignerBase::HeaderMap headers{
                {std::string(AWS4SignerBase::X_Amz_Content_SHA256), std::string(AWS4SignerBase::EMPTY_BODY_SHA256)},
                {"content-type", "text/plain"}};
            sink += signer.ComputeSignature(headers, "", AWS4SignerBase::EMPTY_BODY_SHA256, kAccessKey, kSecret).size();
        }
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kOurIterations);
    }
    // Reading the sum of the signature lengths gives the loop a visible result, so the compiler
    // cannot drop the signing as unused.
    if (sink == 0) std::abort();
    return best;
}

// Runs the Python script through the shell and reads the first line it prints as a number; -1 if
// it cannot start, prints nothing or exits with an error. Text that is not a number becomes 0,
// which main turns away as well.
double botocoreMicroseconds() {
    const std::string command = std::string("/usr/bin/python3 ") + QUON_SOURCE_DIR +
                                "/bench/networkingcore/signing/botocore_sign.py '" + kUrl + "' " + kAccessKey + " " +
                                kSecret + " " + std::to_string(kPeerIterations);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    // Closed before either result is tested, so the child is waited for on the failing path too.
    const int status = pclose(pipe);
    if (!read || status != 0) return -1;
    return std::strtod(line, nullptr);
}

}  // namespace

int main() {
    const double peer = botocoreMicroseconds();
    // Stopping here also keeps the ratio below from dividing by zero.
    if (peer <= 0) {
        std::fprintf(stderr, "bench_signing: botocore (python3-botocore under /usr/bin/python3) did not run\n");
        return 1;
    }
    const double ours = oursMicroseconds();
    std::printf("figure sigv4-vs-botocore ratio %.4f (ours %.3f us, botocore %.3f us)\n", ours / peer, ours, peer);
    return 0;
}
