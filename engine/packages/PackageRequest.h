#pragma once

#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"

namespace engine {

class ContentPackage;

// A content-package load in progress; done on a later frame with the package or with
// the reason it failed (also logged).
class PackageRequest : public AsyncOperation {
public:
    std::shared_ptr<ContentPackage> package() const { return package_; }
    bool failed() const { return isDone() && !package_; }
    const std::string& error() const { return error_; }

private:
    friend class ContentPackage;
    void complete(std::shared_ptr<ContentPackage> package, std::string error) {
        package_ = std::move(package);
        error_ = std::move(error);
        markDone();
    }

    std::shared_ptr<ContentPackage> package_;
    std::string error_;
};

}  // namespace engine
