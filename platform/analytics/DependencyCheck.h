#pragma once

#include "engine/core/AsyncOperation.h"
#include "platform/analytics/DependencyStatus.h"

namespace platform {

// A running dependency check; status() is meaningful once it is done.
class DependencyCheck : public engine::AsyncOperation {
public:
    DependencyStatus status() const { return status_; }
    void complete(DependencyStatus status) {
        status_ = status;
        markDone();
    }

private:
    DependencyStatus status_ = DependencyStatus::UnavailableOther;
};

}  // namespace platform
