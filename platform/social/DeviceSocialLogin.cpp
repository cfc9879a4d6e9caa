/*
 * Answers social-login calls from a script by way of a queue of steps. init(), login and api()
 * push closures through later(), and collect() runs what was queued before it started, so a
 * callback never runs inside the call that asked for it. A login needs two passes, because its
 * first step queues finishLogin() as a second one. initialized_ and token_ are read when a step
 * runs, not when the request is made, so an init() queued ahead of a login in the same frame
 * already counts for it.
 */
#include "platform/social/DeviceSocialLogin.h"

#include <thread>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace platform {

namespace {

constexpr const char* NOT_INITIALISED = "The social-login SDK is not initialised";

// The requested fields of a graph query ("/me?fields=name,email"); id and name when it
// names none, as the social network answers.
std::vector<std::string> requestedFields(std::string_view query) {
    const std::size_t q = query.find('?');
    std::string_view params = q == std::string_view::npos ? std::string_view{} : query.substr(q + 1);
    while (!params.empty()) {
        const std::size_t amp = params.find('&');
        const std::string_view param = params.substr(0, amp);
        if (param.starts_with("fields=")) {
            std::vector<std::string> fields;
            std::string_view list = param.substr(7);
            while (true) {
                const std::size_t comma = list.find(',');
                // Empty pieces are skipped, so "name,,email" gives name and email. A bare
                // "fields=" gives an empty list rather than the default, and the reply then
                // carries no fields.
                if (!list.substr(0, comma).empty()) fields.emplace_back(list.substr(0, comma));
                if (comma == std::string_view::npos) break;
                list.remove_prefix(comma + 1);
            }
            return fields;
        }
        if (amp == std::string_view::npos) break;
        params.remove_prefix(amp + 1);
    }
    return {"id", "name"};
}

}  // namespace

// The engine is handed a pointer to this object, so the destructor has to take it out again, and
// the engine must still be usable at that point.
DeviceSocialLogin::DeviceSocialLogin(engine::Engine& engine) : engine_(&engine) { engine.addPump(this); }

DeviceSocialLogin::~DeviceSocialLogin() {
    if (engine_) engine_->removePump(this);
}

void DeviceSocialLogin::setScript(SocialLoginScript script) {
    // Steps already queued stay queued and read the new script when they run. With the counters at
    // 0, the next login to finish takes the first answer of the list.
    script_ = std::move(script);
    loginAttempts_ = 0;
    profileRequests_ = 0;
}

void DeviceSocialLogin::later(std::function<void()> step) { pending_.push_back(std::move(step)); }

void DeviceSocialLogin::init(InitCompleted onInitCompleted, HideApp onHideApp) {
    // Stored at once, not when the queued step runs, so it also replaces the callback of an
    // earlier init().
    onHideApp_ = std::move(onHideApp);
    later([this, done = std::move(onInitCompleted)] {
        // Success sticks: a later init() under a failing script does not undo it. The callback
        // runs either way.
        initialized_ = initialized_ || script_.initSucceeds;
        if (done) done();
    });
}

void DeviceSocialLogin::activateApp() {
    // An init() that is still queued does not count yet, so calling this right after init() in the
    // same frame is refused.
    if (!initialized_) {
        engine::Log::warning("[SocialLogin] activateApp called before the SDK was initialised");
        return;
    }
    ++activations_;
}

void DeviceSocialLogin::logInWithReadPermissions(std::vector<std::string> permissions,
                                                 std::function<void(const SocialLoginResult&)> callback) {
    // Copied here because the closure below moves the list away. It is recorded even when the
    // login then fails.
    lastPermissions_ = permissions;
    // mutable lets the inner closure take over the captured list and callback; in a const closure
    // std::move would only copy them.
    later([this, permissions = std::move(permissions), callback = std::move(callback)]() mutable {
        if (!initialized_) {
            SocialLoginResult result;
            result.error = NOT_INITIALISED;
            if (callback) callback(result);
            return;
        }
        // The login dialog covers the app for one frame.
        if (onHideApp_) onHideApp_(false);
        // This runs inside collect(), which has already emptied pending_, so the second step lands
        // in the next pass.
        later([this, permissions = std::move(permissions), callback = std::move(callback)] {
            finishLogin(permissions, callback);
        });
    });
}

void DeviceSocialLogin::finishLogin(const std::vector<std::string>& permissions,
                                    const std::function<void(const SocialLoginResult&)>& callback) {
    SocialLoginResult result;
    // The counter only moves for logins that get this far. With the answers success and cancel,
    // attempt 0 succeeds and attempts 1, 2 and later are cancelled.
    switch (script_.loginAnswer(loginAttempts_++)) {
        case SocialLoginScript::Answer::Success:
            // Every requested permission is granted. Cancel and Error leave token_ alone, so an
            // earlier login survives a failed new one.
            token_ = SocialAccessToken{script_.userId, permissions};
            result.accessToken = token_;
            break;
        case SocialLoginScript::Answer::Cancel:
            result.cancelled = true;
            break;
        case SocialLoginScript::Answer::Error:
            result.error = script_.loginError;
            break;
    }
    if (onHideApp_) onHideApp_(true);
    if (callback) callback(result);
}

void DeviceSocialLogin::api(std::string query, SocialHttpMethod method,
                            std::function<void(const SocialGraphResult&)> callback) {
    requests_.push_back(query);
    later([this, query = std::move(query), method, callback = std::move(callback)] {
        const SocialGraphResult result = answer(query, method);
        if (callback) callback(result);
    });
}

SocialGraphResult DeviceSocialLogin::answer(const std::string& query, SocialHttpMethod method) {
    SocialGraphResult result;
    const std::string_view path = std::string_view(query).substr(0, query.find('?'));
    if (!initialized_) {
        result.error = NOT_INITIALISED;
    } else if (method != SocialHttpMethod::Get || path != "/me") {
        result.error = "Unsupported request";
    } else if (!token_) {
        // The checks run in this order so that only a request that could be answered uses up a
        // profile answer. Anything but Success, Cancel included, gives the profile error.
        result.error = "No user is logged in";
    } else if (script_.profileAnswer(profileRequests_++) != SocialLoginScript::Answer::Success) {
        result.error = script_.profileError;
    } else {
        // An unknown field is left out of the reply without an error.
        for (const std::string& field : requestedFields(query)) {
            if (field == "id") result.resultDictionary[field] = token_->userId;
            if (field == "name") result.resultDictionary[field] = script_.name;
            if (field == "email") result.resultDictionary[field] = script_.email;
        }
    }
    return result;
}

void DeviceSocialLogin::collect() {
    // Steps queued while these run (a callback that logs in again) wait for the next frame.
    std::vector<std::function<void()>> due = std::exchange(pending_, {});
    // The loop walks due and not pending_, because a step may call later(), and growing the vector
    // being walked would invalidate the iteration.
    for (auto& step : due) step();
}

void DeviceSocialLogin::wait(std::chrono::nanoseconds maxWait) { std::this_thread::sleep_for(maxWait); }

}  // namespace platform
