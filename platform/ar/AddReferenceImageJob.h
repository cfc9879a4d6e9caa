#pragma once

#include <string_view>

namespace platform {

// The background job that adds a picture to a run-time library. It ends a few frames after
// it was scheduled; only a successful job has added the image.
class AddReferenceImageJob {
public:
    enum class Status { Pending, Success, ErrorInvalidImage, ErrorUnknown };

    Status status() const { return status_; }
    bool isDone() const { return status_ != Status::Pending; }
    bool succeeded() const { return status_ == Status::Success; }

    void finish(Status status) { status_ = status; }

private:
    Status status_ = Status::Pending;
};

constexpr std::string_view toString(AddReferenceImageJob::Status status) {
    switch (status) {
        case AddReferenceImageJob::Status::Pending: return "Pending";
        case AddReferenceImageJob::Status::Success: return "Success";
        case AddReferenceImageJob::Status::ErrorInvalidImage: return "ErrorInvalidImage";
        case AddReferenceImageJob::Status::ErrorUnknown: return "ErrorUnknown";
    }
    return "Pending";
}

}  // namespace platform
