#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

// Where the body of a web request goes. The request calls it on the run loop's thread:
// start() once when it is sent, receive() as bytes arrive, then exactly one of finish()
// (the transfer ended with a status below 400) or discard() (failure, abort, disposal).
// A handler whose finishing has a slow part (putting the bytes on the disk) says so with
// settles(): after a transfer that succeeded, the request manager runs settle() on a worker
// thread and then, at the first frame after it, finish() on the loop's thread (or discard()
// when settle() failed or the request was aborted meanwhile). Nothing else touches the
// handler while it settles.
class DownloadHandler {
public:
    // Lets settling work make its result visible only while the request still wants it: a
    // cancel (abort, disposal, shutdown) that comes first stops the step, one that comes
    // while the step runs waits for it.
    class Commit {
    public:
        // Runs step unless cancelled; false when cancelled (step not run).
        bool run(const std::function<void()>& step);
        void cancel();

    private:
        std::mutex mutex_;
        bool cancelled_ = false;
    };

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

    virtual bool settles() const { return false; }
    // On a worker thread; touches only the handler's own state, and makes the result visible
    // (gives a file its name) only through commit.run(). False fails the request with error.
    virtual bool settle(Commit& commit, std::string& error);

    // Bytes taken from the connection at a time; 0 for the transfer's default. Targets that
    // stream large bodies to disk ask for more, which saves a pass through the loop per piece.
    virtual std::size_t receiveBufferSize() const { return 0; }

    // The body as received, for handlers that keep it in memory; empty otherwise.
    virtual std::string_view data() const { return {}; }
    std::string text() const { return std::string(data()); }
};

}  // namespace engine
