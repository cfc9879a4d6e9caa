/*
 * Carries one request from its creation to its result. send() resolves the URL, asks the target
 * whether a transfer is needed, sets up a libcurl easy handle and passes the request to the
 * manager. libcurl then calls the static functions here, which fill working fields; takeReply()
 * and publishProgress() turn those into the public status, headers and counters. The end comes
 * through finalize(), or through settleAtOnce() and endSettled() when the target has work for a
 * worker thread. stage_ decides which calls still have an effect.
 */
#include "engine/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Strings.h"
#include "engine/core/Uri.h"
#include "engine/web/MemoryDownloadHandler.h"
#include "engine/web/WebRequestManager.h"

namespace engine {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Strings::equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Headers that describe the transfer itself; the transfer sets them.
constexpr std::array kRefusedHeaders = {
    "accept-charset", "access-control-request-headers", "access-control-request-method", "connection",
    "content-length", "date", "dnt", "expect", "host", "keep-alive", "origin", "referer", "te", "trailer",
    "transfer-encoding", "upgrade", "via",
};

// Accepts the token characters of HTTP: "X-Id" passes, "X Id" and "X:Id" do not. The cast keeps
// isalnum() defined for bytes above 127, which are negative where char is signed.
bool isHeaderName(std::string_view name) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != std::string_view::npos;
    });
}

// A local path as the path of a file URL.
std::string escapePath(std::string_view path) { return Uri::escapeDataString(path, "/"); }

// Unescapes first, so "%2e%2e" counts as ".." too, then compares whole segments between slashes of
// either kind: "a/../b" is reported, "a..b/c" is not.
bool leavesFolder(std::string_view escapedRelative) {
    const std::string path = Uri::unescape(escapedRelative);
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find_first_of("/\\", begin);
        if (end == std::string::npos) end = path.size();
        if (path.compare(begin, end - begin, "..") == 0) return true;
        begin = end + 1;
    }
    return false;
}

// The URL the transfer uses for what the caller wrote; an error text when there is none.
std::string resolveUrl(const Application& application, const std::string& url, std::string& resolved, bool& isFile) {
    isFile = false;
    if (url.empty()) return "Malformed URL";
    if (url.front() == '/') {
        isFile = true;
        resolved = "file://" + escapePath(url);
        return {};
    }
    if (startsWithIgnoringCase(url, "jar:")) {
        // The app package's assets are the read-only assets folder of the device.
        static constexpr std::string_view marker = "!/assets/";
        const auto mark = url.find(marker);
        if (!startsWithIgnoringCase(url, "jar:file://") || mark == std::string::npos) return "Malformed URL";
        if (application.platform() != RuntimePlatform::Android) return "Unsupported protocol: jar URLs are read on Android only";
        const std::string relative = url.substr(mark + marker.size());
        if (leavesFolder(relative)) return "Malformed URL: the path leaves the assets folder";
        isFile = true;
        // Only the folder is plain text. The relative part is in URL form already; escaping it
        // again would turn "%20" into "%2520".
        resolved = "file://" + escapePath(application.streamingAssetsPath().string()) + "/" + relative;
        return {};
    }
    const auto uri = Uri::parse(url);
    if (!uri) return "Malformed URL";
    // A file URL needs no host, while http and https are refused without one.
    if (uri->scheme() == "file") {
        isFile = true;
    } else if (uri->scheme() != "http" && uri->scheme() != "https") {
        return "Unsupported protocol: " + uri->scheme();
    } else if (uri->host().empty()) {
        return "Malformed URL";
    }
    // Escaped as a URI holds it: a blank in a path goes out as %20.
    resolved = uri->toString();
    return {};
}

// Names and values are escaped apart from the separators, so a=1 and b=x&y give "a=1&b=x%26y".
// Even an empty field leaves a "=", which is why a non-empty body is enough to tell that a '&' is
// due.
std::string urlEncodeForm(const WebForm& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body.push_back('&');
        body += Uri::escapeDataString(name);
        body.push_back('=');
        body += Uri::escapeDataString(value);
    }
    return body;
}

}  // namespace

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {
    // A HEAD reply has no body to store, so handler_ may be null and is tested before use.
    if (method_ != "HEAD") handler_ = std::make_unique<MemoryDownloadHandler>();
}

WebRequest::~WebRequest() { releaseTransfer(); }

std::shared_ptr<WebRequest> WebRequest::get(std::string url) {
    // std::make_shared cannot reach the private constructor. Shared ownership is required, since
    // send() calls shared_from_this().
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::head(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("HEAD", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::put(std::string url, std::string bytes) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("PUT", std::move(url)));
    request->body_ = std::move(bytes);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::postForm(std::string url, const WebForm& form) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest("POST", std::move(url)));
    request->body_ = urlEncodeForm(form);
    // A later setRequestHeader("content-type", ...) replaces this entry, as names are compared
    // without case.
    request->requestHeaders_.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return request;
}

bool WebRequest::setRequestHeader(std::string_view name, std::string_view value, std::string* error) {
    std::string reason;
    if (stage_ != Stage::Created) {
        reason = "Headers cannot be changed once the request has been sent";
    } else if (!isHeaderName(name)) {
        reason = "Invalid header name \"" + std::string(name) + "\"";
    } else if (value.find_first_of("\r\n", 0) != std::string_view::npos || value.find('\0') != std::string_view::npos) {
        // A line break would end this header and begin another one; a zero byte would cut short
        // the C string given to libcurl.
        reason = "Invalid value for header \"" + std::string(name) + "\": line breaks are not allowed";
    } else if (std::any_of(kRefusedHeaders.begin(), kRefusedHeaders.end(),
                           [&](const char* refused) { return Strings::equalsIgnoringCase(name, refused); })) {
        reason = "Header \"" + std::string(name) + "\" is set by the transfer and cannot be overridden";
    }
    if (!reason.empty()) {
        if (error) *error = std::move(reason);
        return false;
    }
    // A replaced header keeps its place and its first spelling: setting "ACCEPT" after "Accept"
    // leaves one entry named "Accept" with the new value.
    for (auto& [key, existing] : requestHeaders_) {
        if (Strings::equalsIgnoringCase(key, name)) {
            existing = std::string(value);
            return true;
        }
    }
    requestHeaders_.emplace_back(std::string(name), std::string(value));
    return true;
}

std::string WebRequest::requestHeader(std::string_view name) const {
    for (const auto& [key, value] : requestHeaders_) {
        if (Strings::equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

// The first match wins. When a reply repeats a header, as with Set-Cookie, the others are found
// through responseHeaders().
std::string WebRequest::responseHeader(std::string_view name) const {
    for (const auto& [key, value] : responseHeaders_) {
        if (Strings::equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

void WebRequest::setDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
    // After send() a worker may hold a raw pointer to the target, so a late replacement is
    // dropped. A null handler is allowed: the body is then counted but not kept.
    if (stage_ == Stage::Created) handler_ = std::move(handler);
}

WebRequest& WebRequest::send() {
    if (stage_ != Stage::Created) return *this;
    Engine* engine = Engine::current();
    if (engine == nullptr) {
        // Without an engine there is no manager to report the end at a later frame, so this
        // failure completes inside send().
        stage_ = Stage::Done;
        result_ = WebRequestResult::ConnectionError;
        error_ = "No engine is running to send the request";
        markDone();
        return *this;
    }
    manager_ = &WebRequestManager::of(*engine);

    const std::string problem = resolveUrl(engine->application(), url_, effectiveUrl_, isFile_);
    if (!problem.empty()) {
        endEarly(WebRequestResult::ConnectionError, problem);
        return *this;
    }
    if (isFile_ && method_ != "GET" && method_ != "HEAD") {
        endEarly(WebRequestResult::ConnectionError, "Local files can only be read");
        return *this;
    }
    // The target is asked before a libcurl handle exists. Done skips the transfer and finish(),
    // yet the success is still reported by finalize() from the manager's next pass.
    if (handler_) {
        std::string error;
        switch (handler_->start(url_, error)) {
        case DownloadHandler::Start::Transfer:
            break;
        case DownloadHandler::Start::Done:
            endEarly(WebRequestResult::Success, {});
            return *this;
        case DownloadHandler::Start::Failed:
            endEarly(WebRequestResult::DataProcessingError, error);
            return *this;
        }
    }
    if (!prepareTransfer()) {
        // The target has already started, so it must drop what it holds. finalize() discards it
        // again for an early failure, so discard() has to bear a second call.
        if (handler_) handler_->discard();
        endEarly(WebRequestResult::ConnectionError, "The transfer could not be created");
        return *this;
    }
    if (!isFile_) {
        if (const auto uri = Uri::parse(effectiveUrl_)) hostKey_ = uri->scheme() + "://" + uri->authority();
    }
    stage_ = Stage::Running;
    manager_->run(shared_from_this());
    return *this;
}

// Builds the easy handle from the resolved URL and the request's fields. It keeps pointers to this
// object, errorBuffer_ and body_, so these must stay in place until releaseTransfer(). Returns
// false when libcurl gives no handle.
bool WebRequest::prepareTransfer() {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return false;
    easy_ = easy;
    errorBuffer_ = std::make_unique<char[]>(CURL_ERROR_SIZE);
    // An empty buffer tells finalize() that libcurl wrote no message of its own.
    errorBuffer_[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, effectiveUrl_.c_str());
    // takeEnded() reads this pointer back to find the request a finished handle belongs to.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_.get());
    // Signals act on the whole process, which has worker threads besides the loop, so libcurl is
    // told to do without them.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Redirects may not lead to local files.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // A 33rd redirect fails the transfer, which finalize() reports as a connection error.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    // The system sets no time-outs; the transfer's own default for connecting would be one.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::numeric_limits<int>::max()));
    // The first option checks the certificate's chain; the second, at 2, that the certificate
    // names the host being contacted.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // HTTP/2 where a TLS server offers it; over TLS a transfer waits for a connection it
    // may share rather than opening one of its own. Plain HTTP/1.1 cannot share one, and
    // waiting there would put transfers behind each other.
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    if (startsWithIgnoringCase(effectiveUrl_, "https:")) curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);

    // A target may ask for larger pieces per receive() call, such as 524,288 bytes for packages;
    // zero keeps libcurl's own size.
    if (handler_ && handler_->receiveBufferSize() > 0)
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(handler_->receiveBufferSize()));

    curl_slist* headers = nullptr;
    if (method_ == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method_ == "PUT") {
        // UPLOAD selects PUT and makes libcurl pull the body through onUpload(). The size given
        // here lets it announce a Content-Length.
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &WebRequest::onUpload);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    } else if (method_ == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so body_ must not change while the handle lives. The
        // explicit size spares it from looking for a terminating zero.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Bodies go out at once, without waiting for a "100 Continue" first.
    if (method_ == "PUT" || method_ == "POST") headers = curl_slist_append(headers, "Expect:");
    for (const auto& [name, value] : requestHeaders_) {
        // "Name;" is how an empty value is sent.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers = curl_slist_append(headers, line.c_str());
    }
    // libcurl copies the lines but not the list, which therefore has to last as long as the
    // handle.
    headerList_ = headers;
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    return true;
}

// Records an outcome reached without a transfer. The text waits in handlerError_ and the result
// stays InProgress until collect() calls finalize(), so completion does not fire inside send().
void WebRequest::endEarly(WebRequestResult result, std::string error) {
    stage_ = Stage::Ended;
    endedEarly_ = true;
    earlyResult_ = result;
    handlerError_ = std::move(error);
    manager_->endLater(shared_from_this());
}

// Takes each piece of the body as libcurl reads it, whatever the status: the body of a 404 reaches
// the target too, and finalize() has it discarded. received_ runs ahead of the public counter,
// which follows in publishProgress().
std::size_t WebRequest::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    request->received_ += n;
    if (request->handler_ && !request->handler_->receive(std::string_view(data, n), request->handlerError_)) {
        // finalize() blames the target for a write error only if handlerError_ has text, so a
        // refusal without a reason gets one.
        if (request->handlerError_.empty()) request->handlerError_ = "The download target refused the data";
        return n == 0 ? 1 : 0;  // any count but n stops the transfer
    }
    return n;
}

std::size_t WebRequest::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    const std::string_view line = Strings::trim(std::string_view(data, n));
    if (line.substr(0, 5) == "HTTP/") {
        // A new reply begins (after a redirect or an interim reply): it replaces the last.
        request->statusLine_ = std::string(line);
        request->incomingHeaders_.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
        request->incomingHeaders_.emplace_back(std::string(Strings::trim(line.substr(0, colon))),
                                               std::string(Strings::trim(line.substr(colon + 1))));
    }
    return n;
}

std::size_t WebRequest::onUpload(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    // Bounded by both the buffer and the rest of the body: 70,000 bytes through a 65,536-byte
    // buffer go as 65,536 and 4,464. A further call gives 0, which libcurl reads as the end.
    const std::size_t n = std::min(size * count, request->body_.size() - request->uploadOffset_);
    std::copy_n(request->body_.data() + request->uploadOffset_, n, data);
    request->uploadOffset_ += n;
    return n;
}

// Copies the working counters to the public ones. collect() calls this each frame for running
// requests, and takeReply() once more at the end, so the last bytes are counted.
void WebRequest::publishProgress() {
    downloaded_ = received_;
    if (easy_ == nullptr) return;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_SIZE_UPLOAD_T, &uploaded);
    uploaded_ = static_cast<std::uint64_t>(std::max<curl_off_t>(uploaded, 0));
    // With a body to send, progress follows the upload alone: 25 of 100 bytes sent is 0.25, and
    // the reply does not move it.
    if (!body_.empty()) {
        setProgress(static_cast<float>(static_cast<double>(uploaded_) / static_cast<double>(body_.size())));
        return;
    }
    // libcurl gives -1 when the reply states no length; progress then stays where it was.
    // Otherwise 50 of 200 bytes received gives 0.25, capped at 1.
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0)
        setProgress(static_cast<float>(std::min(1.0, static_cast<double>(downloaded_) / static_cast<double>(length))));
}

void WebRequest::finalize() {
    // Listeners run by markDone() may let go of their references; this one keeps the object alive
    // until the function returns.
    const auto self = shared_from_this();
    if (endedEarly_) {
        result_ = earlyResult_;
        error_ = handlerError_;
        if (result_ != WebRequestResult::Success && handler_) handler_->discard();
    } else {
        takeReply();
        const auto transfer = static_cast<CURLcode>(transferCode_);
        std::string error;
        if (transfer == CURLE_OK) {
            // libcurl counts a 404 as a successful transfer, so the status is judged here, before
            // the target gets to finish().
            if (responseCode_ >= 400) {
                result_ = WebRequestResult::ProtocolError;
                error_ = statusLine_.empty() ? "HTTP " + std::to_string(responseCode_) : statusLine_;
                if (handler_) handler_->discard();
            } else if (handler_ && !handler_->finish(error)) {
                result_ = WebRequestResult::DataProcessingError;
                error_ = error;
            } else {
                result_ = WebRequestResult::Success;
            }
        } else if (transfer == CURLE_WRITE_ERROR && !handlerError_.empty()) {
            // onBody() stopped this transfer, so the failure belongs to the target and not to the
            // connection.
            result_ = WebRequestResult::DataProcessingError;
            error_ = handlerError_;
            if (handler_) handler_->discard();
        } else {
            result_ = WebRequestResult::ConnectionError;
            // The buffer's message tells more about this transfer than the general text for the
            // code, which serves when the buffer is empty.
            error_ = errorBuffer_ && errorBuffer_[0] != '\0' ? std::string(errorBuffer_.get()) : curl_easy_strerror(transfer);
            if (handler_) handler_->discard();
        }
        releaseTransfer();
    }
    // Set before the listeners run, so that an abort() from one of them does nothing and a
    // dispose() leaves the target's data in place.
    stage_ = Stage::Done;
    markDone();
}

long WebRequest::replyCode() const {
    long code = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &code);
    // A file read has no status, so libcurl gives 0. A failed one, such as a missing file, keeps
    // the 0.
    return isFile_ && code == 0 && static_cast<CURLcode>(transferCode_) == CURLE_OK ? 200 : code;
}

void WebRequest::takeReply() {
    // The status and the counters are read from the easy handle, so this must come before
    // releaseTransfer().
    responseCode_ = replyCode();
    publishProgress();
    responseHeaders_ = std::move(incomingHeaders_);
}

// takeEnded() calls this once the handle has left the multi handle. Failed transfers, replies of
// 400 and above and targets that do not settle are left to finalize().
bool WebRequest::settleAtOnce() {
    if (endedEarly_ || static_cast<CURLcode>(transferCode_) != CURLE_OK || !handler_ || !handler_->settles() ||
        replyCode() >= 400)
        return false;
    takeReply();
    releaseTransfer();
    // From here a worker uses the target; abort() and dispose() go by this stage to leave it
    // alone.
    stage_ = Stage::Settling;
    manager_->settle(shared_from_this());
    return true;
}

void WebRequest::endSettled(bool settled, std::string error) {
    const auto self = shared_from_this();
    // finish() runs on the loop's thread, and only after the worker succeeded. If it fails, its
    // reason takes the same way out as a failed settle.
    if (settled && !handler_->finish(error)) settled = false;
    if (settled) {
        result_ = WebRequestResult::Success;
    } else {
        result_ = WebRequestResult::DataProcessingError;
        error_ = std::move(error);
        handler_->discard();
    }
    stage_ = Stage::Done;
    markDone();
}

// Takes effect within the call: the completion fires before this returns, not at the next frame.
// On a request that was never sent it does the same, without a manager to tell.
void WebRequest::abort() {
    if (stage_ == Stage::Done || stage_ == Stage::Disposed) return;
    const auto self = weak_from_this().lock();
    // A settling target is the worker's until the manager hands it back; it discards it then.
    const bool settling = stage_ == Stage::Settling;
    // forget() takes the handle out of the multi handle, which libcurl requires before
    // releaseTransfer() cleans it up. It may also drop the last other reference, hence self above.
    if (manager_ && (stage_ == Stage::Running || stage_ == Stage::Ended || settling)) manager_->forget(*this);
    releaseTransfer();
    if (handler_ && !settling) handler_->discard();
    // Includes the bytes that came in since the last frame.
    downloaded_ = received_;
    result_ = WebRequestResult::ConnectionError;
    error_ = kAbortedError;
    stage_ = Stage::Done;
    markDone();
}

// Does not call markDone(), so listeners hear nothing. A request that is already done keeps its
// result and its target's data.
void WebRequest::dispose() {
    if (stage_ == Stage::Disposed) return;
    const auto self = weak_from_this().lock();
    const bool settling = stage_ == Stage::Settling;
    if (manager_ && (stage_ == Stage::Running || stage_ == Stage::Ended || settling)) manager_->forget(*this);
    releaseTransfer();
    if (handler_ && stage_ != Stage::Done && !settling) handler_->discard();
    stage_ = Stage::Disposed;
}

// Called by the manager's destructor, which has already taken a running handle out of the multi
// handle. Clearing manager_ leaves no pointer to the destroyed manager in a request someone still
// holds.
void WebRequest::detach() {
    releaseTransfer();
    if (handler_ && stage_ != Stage::Done) handler_->discard();
    if (stage_ != Stage::Done) stage_ = Stage::Disposed;
    manager_ = nullptr;
}

// May be called repeatedly, since the cleared pointers turn later calls into nothing. The easy
// handle goes first because it still refers to the header list.
void WebRequest::releaseTransfer() {
    if (easy_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (headerList_ != nullptr) {
        curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = nullptr;
    }
}

}  // namespace engine
