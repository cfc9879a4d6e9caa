#pragma once

#include "platform/social/DeviceSocialLogin.h"
#include "platform/social/ISocialLogin.h"

namespace platform {

// Where the app finds the social-login SDK. The device's SDK belongs to the current engine
// (created on first use with the script of the shared settings, driven by that engine's
// run loop); without an engine there is one detached SDK for the process. sdk() is the
// device's SDK unless another one has been put in its place.
class SocialLogin {
public:
    static DeviceSocialLogin& device();
    static ISocialLogin& sdk();
    // nullptr goes back to the device's SDK. The caller keeps the replacement alive until
    // it is replaced.
    static void setSdk(ISocialLogin* replacement);
};

}  // namespace platform
