#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/web/DownloadHandler.h"

namespace engine {

class WebRequestManager;

enum class WebRequestResult {
    InProgress,
    Success,
    ConnectionError,      // no reply: bad URL, refused, dropped, cut short, aborted
    ProtocolError,        // a reply with status 400 or more
    DataProcessingError,  // the reply arrived but its target could not take it
};

using WebForm = std::vector<std::pair<std::string, std::string>>;

// One HTTP (or file) request of the engine. Sent requests run in the engine's request
// manager, which drives every transfer from the run loop; results, status and byte counters
// change only at the start of a frame, where `completed` fires once; a request whose target
// puts its bytes on the disk completes at the first frame after that is done (it goes on
// off the loop's thread, so the loop does not wait for the disk). A sent request stays
// alive until it ends even when nobody holds it (fire and forget works); dispose() cancels
// it and guarantees that it never calls back. Not thread-safe: use it on the loop's thread.
//
// URLs: http, https and file. An absolute path is read as a local file. On Android,
// "jar:file://<app>!/assets/<path>" reads <path> from the read-only assets folder.
// TLS peers are always verified; there are no retries and no time-outs; the proxy settings
// of the environment apply.
class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> get(std::string url);
    static std::shared_ptr<WebRequest> head(std::string url);
    static std::shared_ptr<WebRequest> put(std::string url, std::string bytes);
    // application/x-www-form-urlencoded body of the fields, in order.
    static std::shared_ptr<WebRequest> postForm(std::string url, const WebForm& form);

    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }

    // Sets (or replaces) a request header. Headers the transfer owns ("Host",
    // "Content-Length", ...), malformed names and values with line breaks are refused:
    // false, with the reason in *error.
    bool setRequestHeader(std::string_view name, std::string_view value, std::string* error = nullptr);
    std::string requestHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return requestHeaders_; }

    // Replaces the body's target (in memory by default; HEAD has none).
    void setDownloadHandler(std::unique_ptr<DownloadHandler> handler);
    DownloadHandler* downloadHandler() const { return handler_.get(); }
    template <class T> T* downloadHandlerAs() const { return dynamic_cast<T*>(handler_.get()); }
    // The body kept in memory (the default target); empty for other targets.
    std::string text() const { return handler_ ? handler_->text() : std::string(); }

    // Starts the transfer; a routine can co_await the returned request. Only the first call
    // counts. Needs a running engine (Engine::current()).
    WebRequest& send();
    // Stops the transfer at once: the target drops partial results and the request is done
    // now, as a connection error with the text "Request aborted".
    void abort();
    // Cancels without a result: the request never calls back or changes afterwards.
    void dispose();
    bool isDisposed() const { return stage_ == Stage::Disposed; }

    WebRequestResult result() const { return result_; }
    // Empty on success. "HTTP/1.1 404 Not Found" for a protocol error.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    // Header of the final reply, names compared case-insensitively; empty when absent.
    std::string responseHeader(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return responseHeaders_; }
    std::uint64_t downloadedBytes() const { return downloaded_; }
    std::uint64_t uploadedBytes() const { return uploaded_; }

    static constexpr const char* kAbortedError = "Request aborted";

private:
    friend class WebRequestManager;
    enum class Stage { Created, Running, Ended, Settling, Done, Disposed };

    WebRequest(std::string method, std::string url);
    bool prepareTransfer();
    void endEarly(WebRequestResult result, std::string error);
    void publishProgress();
    void finalize();
    // The transfer's status code (a local file read whole counts as 200).
    long replyCode() const;
    // Takes over the status, the byte counters and the headers once the transfer ended.
    void takeReply();
    // A transfer that ended well and whose target settles starts settling as soon as it ended
    // (false: it waits for finalize() at the next frame).
    bool settleAtOnce();
    // The target has settled (or failed to): the request ends now.
    void endSettled(bool settled, std::string error);
    void releaseTransfer();
    void detach();

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onUpload(char* data, std::size_t size, std::size_t count, void* self);

    std::string method_;
    std::string url_;
    std::string body_;  // PUT and POST
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::unique_ptr<DownloadHandler> handler_;

    Stage stage_ = Stage::Created;
    WebRequestManager* manager_ = nullptr;
    void* easy_ = nullptr;
    void* headerList_ = nullptr;
    std::string effectiveUrl_;
    std::string hostKey_;      // what the connection caps count by; empty for local files
    bool inMultiplexer_ = false;
    std::unique_ptr<char[]> errorBuffer_;
    int transferCode_ = 0;
    bool isFile_ = false;
    bool endedEarly_ = false;
    WebRequestResult earlyResult_ = WebRequestResult::InProgress;
    std::string handlerError_;
    std::string statusLine_;
    std::vector<std::pair<std::string, std::string>> incomingHeaders_;
    std::uint64_t received_ = 0;
    std::size_t uploadOffset_ = 0;

    WebRequestResult result_ = WebRequestResult::InProgress;
    std::string error_;
    long responseCode_ = 0;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::uint64_t downloaded_ = 0;
    std::uint64_t uploaded_ = 0;
};

}  // namespace engine
