#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Where the body of a web request goes. The request calls it on the run loop's thread:
// start() once when it is sent, receive() as bytes arrive, then exactly one of finish()
// (the transfer ended with a status below 400) or discard() (failure, abort, disposal).
class DownloadHandler {
public:
    enum class Start {
        Transfer,  // go on and transfer the body
        Done,      // the result is already there (a cache hit): no transfer at all
        Failed,    // cannot take the body; the request ends as a data-processing error
    };

    virtual ~DownloadHandler() = default;

    virtual Start start(const std::string& url, std::string& error);
    // False stops the transfer; the request ends as a data-processing error with error.
    virtual bool receive(std::string_view bytes, std::string& error) = 0;
    // False: the body could not be used (the request ends as a data-processing error).
    virtual bool finish(std::string& error);
    // Drops whatever a failed transfer left behind.
    virtual void discard() {}

    // Bytes taken from the connection at a time; 0 for the transfer's default. Targets that
    // stream large bodies to disk ask for more, which saves a pass through the loop per piece.
    virtual std::size_t receiveBufferSize() const { return 0; }

    // The body as received, for handlers that keep it in memory; empty otherwise.
    virtual std::string_view data() const { return {}; }
    std::string text() const { return std::string(data()); }
};

}  // namespace engine
