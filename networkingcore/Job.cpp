/*
 * Runs the common life of a transfer job: count the bytes with head requests, send the content
 * requests, report progress and one result. GetBytes is meant to precede Send, since progress
 * needs its sum, and a failed count aborts the job. Transfers report back through
 * accumulateProgress and then completedHandler or requestFailed, which share the counters and
 * flags that decide when the job is over. The routines run on the manager component and hold the
 * job by shared_ptr, so it outlives them. Requests to the storage host are signed just before they
 * start when an identity is set.
 */
#include "networkingcore/Job.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/prefs/Preferences.h"
#include "engine/settings/Settings.h"
#include "engine/web/FileDownloadHandler.h"
#include "networkingcore/AWS4SignerForAuthorizationHeader.h"
#include "networkingcore/DownloadManager.h"
#include "networkingcore/Extensions.h"
#include "networkingcore/PostFileJob.h"

namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs {

using AWSUtilities::AWS4SignerBase;
using AWSUtilities::AWS4SignerForAuthorizationHeader;
using engine::WebRequest;
using engine::WebRequestResult;

namespace {

// A Content-Length value: digits only, no sign, no blanks, fits 64 bits.
std::optional<std::int64_t> parseLength(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    // from_chars stops at the first character that is no digit, so "12 " leaves end short of the
    // text's end and is refused; a number past 64 bits sets ec, and "-5" falls to the sign test.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

Job::Job(engine::Component* manager, StreamDirection direction, ResultCallback result, ProgressCallback progress)
    : m_Manager(manager),
      m_ResultCallback(std::move(result)),
      m_ProgressCallback(std::move(progress)),
      m_Direction(direction) {}

std::string Job::StorageDomain() {
    return engine::Settings::shared().getOr(STORAGE_DOMAIN_SETTING, STORAGE_DOMAIN_DEFAULT);
}

// Matches the domain itself or a name below it: for "store", "eu.store" passes, while "mystore"
// fails because no dot stands before the match. An empty domain matches nothing. Only the domain
// is lowered here; the host is compared as the URL gives it.
bool Job::IsStorageHost(const engine::Uri& url, std::string_view domain) {
    // A domain that merely appears elsewhere in a URL (its path, another host's name) must
    // not get the access key id sent to that host.
    const std::string domainLower = engine::Strings::lower(domain);
    // A domain written with its port ("localhost:9000") is compared with host and port.
    const std::string host = domainLower.find(':') == std::string::npos ? url.host() : url.authority();
    if (domainLower.empty() || host.size() < domainLower.size()) return false;
    if (host == domainLower) return true;
    return host.size() > domainLower.size() && host.ends_with(domainLower) &&
           host[host.size() - domainLower.size() - 1] == '.';
}

// Works on decimal digits because a binary product can fall just short: 0.29f × 100 in double is
// slightly under 29 and would be cut to 28. Here it prints as 2.900000e-01, so the mantissa is
// 2900000, the exponent -1, the shift -5, and 2900000 / 100000 = 29. The result is not capped at
// 100.
int Job::PercentOf(float fraction) {
    if (!std::isfinite(fraction) || fraction <= 0.0f) return 0;
    // Seven significant digits: d.dddddde±x, i.e. mantissa × 10^(exponent - 6).
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(fraction));
    std::int64_t mantissa = 0;
    for (const char* c = text; *c != 'e' && *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') mantissa = mantissa * 10 + (*c - '0');
    }
    const char* e = std::strchr(text, 'e');
    const int exponent = e ? std::atoi(e + 1) : 0;
    // × 100, rounded down: mantissa × 10^(exponent - 4).
    int shift = exponent - 4;
    if (shift >= 0) {
        std::int64_t value = mantissa;
        for (; shift > 0; --shift) {
            if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
            value *= 10;
        }
        return value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(value);
    }
    const int down = -shift;
    if (down > 18) return 0;
    std::int64_t divisor = 1;
    for (int i = 0; i < down; ++i) divisor *= 10;
    return static_cast<int>(mantissa / divisor);
}

void Job::GetBytes(BytesCallback callback) {
    if (m_HeadRequests.empty()) {
        bytesReported_ = true;
        if (callback) callback(true, 0);
        return;
    }
    if (signsHeadRequests()) signRequests(m_HeadRequests);
    engine::Component* host = m_Manager.get();
    if (host == nullptr) {
        engine::Log::error("No download manager to count the bytes on");
        failByteCount(callback);
        return;
    }
    // The list may be emptied by an abort while the routines start.
    const RequestList heads = m_HeadRequests;
    auto self = shared_from_this();
    for (const auto& request : heads) {
        // Set when a routine already started has failed the count; starting the rest would send
        // requests that abort() has disposed of.
        if (bytesReported_) break;
        host->startRoutine(headRoutine(self, request, callback));
    }
}

engine::Routine Job::headRoutine(std::shared_ptr<Job> self, std::shared_ptr<WebRequest> request,
                                 BytesCallback callback) {
    request->send();
    co_await *request;
    // Must precede every use of the request: if another routine failed the count or the job was
    // aborted, abort() has disposed of it.
    if (self->bytesReported_) co_return;
    const std::string where = Misc::Extensions::MaskedUrl(request->url());
    if (request->result() == WebRequestResult::ProtocolError) {
        // The server is there but has no such file: its download fails on its own later,
        // the others are counted and go on.
        engine::Log::warning("Counting 0 bytes for " + where + ": " + request->error());
        // Zero bytes still raise the head count, so the total can be reported: with lengths 100
        // and 50 and one missing file, the callback gets 150.
        self->accumulateBytes(0, callback);
        co_return;
    }
    if (request->result() != WebRequestResult::Success) {
        engine::Log::error("Cannot count the bytes of " + where + ": " + request->error());
        self->failByteCount(callback);
        co_return;
    }
    const auto length = parseLength(request->responseHeader("Content-Length"));
    if (!length) {
        engine::Log::error("Cannot count the bytes of " + where + ": no usable Content-Length");
        self->failByteCount(callback);
        co_return;
    }
    if (!self->AppendByteCount(*length)) {
        self->failByteCount(callback);
        co_return;
    }
    self->accumulateBytes(0, callback);
}

void Job::failByteCount(const BytesCallback& callback) {
    if (bytesReported_) return;
    // Set before abort(), so a head routine that wakes while its request is aborted leaves the
    // count alone and the callback is called once.
    bytesReported_ = true;
    abort();
    if (callback) callback(false, m_ByteCount);
}

void Job::accumulateBytes(std::int64_t bytes, const BytesCallback& callback) {
    if (!AppendByteCount(bytes)) {
        failByteCount(callback);
        return;
    }
    ++m_HeadCount;
    if (!bytesReported_ && m_HeadCount >= static_cast<int>(m_HeadRequests.size())) {
        bytesReported_ = true;
        if (callback) callback(true, m_ByteCount);
    }
}

// The sum is written only on success, so after an overflow it still holds the last good value.
bool Job::AddBytes(std::int64_t& sum, std::int64_t bytes) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(sum, bytes, &result)) return false;
    sum = result;
    return true;
}

bool Job::AppendByteCount(std::int64_t bytes) {
    if (AddBytes(m_ByteCount, bytes)) return true;
    engine::Log::error("The byte count does not fit: " + std::to_string(m_ByteCount) + " + " + std::to_string(bytes));
    return false;
}

void Job::dispatchHead() { m_JobState = JobState::CalculatingBytes; }

void Job::OverrideAWSIdentity(std::shared_ptr<AWSUtilities::AWSIdentity> identity) {
    m_OverrideAWSIdentity = std::move(identity);
}

void Job::Send() {
    // A job that was aborted (its byte count failed, or the batch was cancelled) stays
    // finished and aborted; it is not reported as a success.
    if (m_Aborted) return;
    // Signed only now, because a signature carries its time: a long wait for the user's
    // confirmation does not age it.
    if (signsContentRequests()) signRequests(m_ContentRequests);
    // With nothing to transfer the job ends inside this call. It still ends as a failure if
    // addMissingFile was called, since m_Faulty is kept.
    if (m_ContentRequests.empty()) {
        m_JobState = JobState::Finished;
        completedHandler(nullptr, true);
        return;
    }
    m_JobState = JobState::Downloading;
    dispathContent();
}

// Calls no result callback itself: routines still waiting on a content request find it finished
// and report through requestFailed, where m_Aborted lets the first report end the job.
void Job::abort() {
    m_JobState = JobState::Finished;
    m_Aborted = true;
    // A cancelled job reports no byte count any more: nobody is asked about a size after it.
    bytesReported_ = true;
    // Taken out first: aborting a request may call back into code that looks at the lists.
    RequestList content;
    content.swap(m_ContentRequests);
    for (const auto& request : content) {
        if (!request->isDone()) request->abort();
    }
    RequestList heads;
    heads.swap(m_HeadRequests);
    for (const auto& request : heads) {
        if (!request->isDone()) request->abort();
        request->dispose();
    }
}

// Counts one finished request and reports once: with three requests the first two return early and
// the third reports, but after an abort the first to arrive does. Null stands for a job without
// requests.
void Job::completedHandler(const WebRequest*, bool success) {
    // Once a request has failed the job stays faulty, also when a request that was already
    // done reports its success afterwards.
    m_Faulty = m_Faulty || !success;
    ++m_ContentCount;
    if (m_ResultReported) return;
    if (!m_Aborted && m_ContentCount < static_cast<int>(m_ContentRequests.size())) return;
    // Set before the callbacks, so a late or nested completion raises the count but reports
    // nothing. Progress reaches 100 for a failed job too, ahead of the result.
    m_ResultReported = true;
    m_LastReportedPercentage = 100;
    m_JobState = JobState::Finished;
    if (m_ProgressCallback) m_ProgressCallback(*this, 100);
    if (m_ResultCallback) m_ResultCallback(*this, !m_Faulty);
}

// A protocol error, such as a 404, loses one file and lets the others go on; a connection error
// ends the whole job. Every path finishes in completedHandler, so the request is counted.
void Job::requestFailed(const WebRequest& request) {
    if (m_Aborted && request.error() == WebRequest::kAbortedError) {
        // This job's own abort: the reason was logged where it was decided.
        completedHandler(&request, false);
        return;
    }
    const std::string where = Misc::Extensions::MaskedUrl(request.url());
    engine::Log::error("Download failed: " + where + ": " + request.error());
    switch (request.result()) {
        case WebRequestResult::ProtocolError:
            m_MissingFiles.push_back(where);
            break;
        case WebRequestResult::ConnectionError:
            m_OtherFaults = true;
            abort();
            break;
        default:
            m_OtherFaults = true;
            break;
    }
    completedHandler(&request, false);
}

// Makes the job fail without counting a completion, since no request stands behind the file.
void Job::addMissingFile(std::string_view url) {
    m_MissingFiles.push_back(Misc::Extensions::MaskedUrl(url));
    m_Faulty = true;
}

void Job::storeFailed(const WebRequest& request, std::string_view what) {
    engine::Log::error("Cannot store " + std::string(what) + " of " + Misc::Extensions::MaskedUrl(request.url()) +
                       ": " + engine::Preferences::current().lastError());
    m_OtherFaults = true;
    completedHandler(&request, false);
}

void Job::accumulateProgress(const WebRequest&, std::uint64_t) {
    // Without a known total there is no percentage, and the division below would be by zero;
    // completedHandler still reports 100.
    if (m_ByteCount <= 0) return;
    // Every transfer of the job reports each frame and bytes move only between frames, so
    // the job's sum is taken once a frame, not once per transfer.
    if (engine::Component* host = m_Manager.get()) {
        const std::uint64_t frame = host->engine().time().frameCount;
        if (m_ProgressFrame == frame) return;
        m_ProgressFrame = frame;
    }
    const std::uint64_t transferred =
        m_Direction == StreamDirection::DownStream ? getDownloadedBytes() : getUploadedBytes();
    const float fraction = static_cast<float>(transferred) / static_cast<float>(m_ByteCount);
    const int percent = PercentOf(fraction);
    // Progress only rises: 290 of 1000 bytes reports 29, and the next report needs at least 30.
    if (percent > m_LastReportedPercentage) {
        m_LastReportedPercentage = percent;
        if (m_ProgressCallback) m_ProgressCallback(*this, percent);
    }
}

// Finished requests stay in the list, so their bytes remain in the sum; after abort() the list is
// empty and the sum is 0.
std::uint64_t Job::getDownloadedBytes() const {
    std::uint64_t sum = 0;
    for (const auto& request : m_ContentRequests) sum += request->downloadedBytes();
    return sum;
}

std::uint64_t Job::getUploadedBytes() const {
    std::uint64_t sum = 0;
    for (const auto& request : m_ContentRequests) sum += request->uploadedBytes();
    return sum;
}

bool Job::signsHeadRequests() const {
    const auto* manager = dynamic_cast<const DownloadManager*>(m_Manager.get());
    return manager != nullptr && manager->IsAWSEnabled() && dynamic_cast<const PostFileJob*>(this) == nullptr;
}

// On a DownloadManager its identity decides, even when an override is set; the override decides
// only on another host or when the host is gone.
bool Job::signsContentRequests() const {
    const auto* manager = dynamic_cast<const DownloadManager*>(m_Manager.get());
    return manager != nullptr ? manager->IsAWSEnabled() : m_OverrideAWSIdentity != nullptr;
}

// Asked for PUT requests only. This answer fits a body of no bytes; the signature covers the hash,
// so it must match what is sent.
std::string Job::uploadBodyHash(const WebRequest&) const { return std::string(AWS4SignerBase::EMPTY_BODY_SHA256); }

// The job's own identity wins over the manager's. Without an identity or a domain the requests
// stay unsigned.
void Job::signRequests(const RequestList& list) {
    std::shared_ptr<AWSUtilities::AWSIdentity> identity = m_OverrideAWSIdentity;
    if (!identity) {
        if (const auto* manager = dynamic_cast<const DownloadManager*>(m_Manager.get())) identity = manager->GetAWSIdentity();
    }
    const std::string domain = StorageDomain();
    if (!identity || domain.empty()) return;
    for (const auto& request : list) {
        const engine::Uri uri(request->url());
        if (!IsStorageHost(uri, domain)) continue;
        AWS4SignerBase::HeaderMap headers;
        std::string bodyHash;
        if (request->method() == "PUT") {
            bodyHash = uploadBodyHash(*request);
            headers.emplace(AWS4SignerBase::X_Amz_Content_SHA256, bodyHash);
        } else {
            bodyHash = AWS4SignerBase::EMPTY_BODY_SHA256;
            headers.emplace(AWS4SignerBase::X_Amz_Content_SHA256, bodyHash);
            headers.emplace("content-type", "text/plain");
        }
        AWS4SignerForAuthorizationHeader signer;
        signer.EndpointUri = uri;
        signer.HttpMethod = request->method();
        signer.Service = "s3";
        signer.Region = PostFileJob::AWS_S3_REGION;
        // A request's own query is signed: a listing page asks for its marker.
        const std::string& query = signer.EndpointUri.query();
        // The query begins with "?", which is not signed: "?marker=a" is passed as "marker=a". The
        // empty test also keeps substr(1) from throwing.
        const std::string authorization = signer.ComputeSignature(headers, query.empty() ? "" : query.substr(1), bodyHash,
                                                                  identity->m_AccessKey, identity->m_Secret);
        std::vector<std::pair<std::string, std::string>> onRequest;
        // Each signed value must be sent exactly as it was signed, or the storage service rejects
        // the signature.
        for (const auto& [name, value] : headers) {
            // The transfer sends the same host itself.
            if (name != "Host") onRequest.emplace_back(name, value);
        }
        onRequest.emplace_back("Authorization", authorization);
        setHeaders(*request, onRequest);
    }
}

// On failure requestFailed has already counted the request. On success nothing is counted here:
// the caller reads the shared flag and must see to completedHandler itself.
engine::Routine Job::downloadToFile(std::shared_ptr<Job> self, std::shared_ptr<WebRequest> request,
                                    std::filesystem::path file, std::shared_ptr<bool> succeeded) {
    *succeeded = false;
    // The handler makes the file's folder, or fails the request naming the file.
    request->setDownloadHandler(std::make_unique<engine::FileDownloadHandler>(file));
    request->send();
    // Polled each frame rather than awaited, so progress is reported on the way, including the
    // last bytes before the result is looked at.
    while (!request->isDone()) {
        co_await engine::EndOfFrame{};
        self->accumulateProgress(*request, request->downloadedBytes());
    }
    if (request->result() != WebRequestResult::Success) {
        self->requestFailed(*request);
        co_return;
    }
    *succeeded = true;
}

void Job::setHeaders(WebRequest& request, const std::vector<std::pair<std::string, std::string>>& headers) {
    for (const auto& [name, value] : headers) {
        std::string error;
        if (!request.setRequestHeader(name, value, &error)) engine::Log::warning(error);
    }
}

void Job::dispatchEach(const std::function<engine::Routine(const std::shared_ptr<WebRequest>&)>& routineFor) {
    engine::Component* host = m_Manager.get();
    if (host == nullptr) {
        engine::Log::error("No download manager to transfer on");
        return;
    }
    // A routine that fails at once may abort the job and empty the list.
    const RequestList requests = m_ContentRequests;
    for (const auto& request : requests) {
        // One routine's failure can abort the job during this loop; the requests left in the copy
        // must not start, since abort() has already dealt with them.
        if (m_Aborted) break;
        host->startRoutine(routineFor(request));
    }
}

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Jobs
