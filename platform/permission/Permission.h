#pragma once

#include <set>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace platform {

// The device's run-time permissions. Without a device the answer comes from the setting
// device.camera_permission: "granted" (the default), "denied", or "ask" (granted once
// requested, a frame after the request, as the system dialog answers). One per engine.
class Permission {
public:
    static constexpr std::string_view CAMERA = "android.permission.CAMERA";
    static constexpr std::string_view CAMERA_SETTING = "device.camera_permission";

    enum class Answer { Granted, Denied, GrantedWhenAsked };

    static Permission& of(engine::Engine& engine);

    bool HasUserAuthorizedPermission(std::string_view permission) const;
    void RequestUserPermission(std::string_view permission);

    // Tests and the command line change the answer while the app runs.
    void setAnswer(Answer answer) { answer_ = answer; }
    Answer answer() const { return answer_; }
    int requestCount() const { return requests_; }

private:
    explicit Permission(engine::Engine& engine, Answer answer) : engine_(engine), answer_(answer) {}

    engine::Engine& engine_;
    Answer answer_;
    // The frame of the first request, when the dialog would have been answered.
    long long requestedFrame_ = -1;
    int requests_ = 0;
};

}  // namespace platform
