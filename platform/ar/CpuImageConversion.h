#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// An asynchronous conversion of a CPU image to 24-bit RGB, rows top first. It ends on the
// next frame; its bytes are valid until it is disposed.
class CpuImageConversion {
public:
    enum class Status { Pending, Ready, Failed, Disposed };

    Status status() const { return status_; }
    bool isDone() const { return status_ != Status::Pending; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& data() const { return data_; }
    void dispose() {
        status_ = Status::Disposed;
        data_.clear();
        data_.shrink_to_fit();
    }

    void finish(int width, int height, std::vector<std::uint8_t> rgb) {
        if (status_ != Status::Pending) return;
        width_ = width;
        height_ = height;
        data_ = std::move(rgb);
        status_ = Status::Ready;
    }
    void fail() {
        if (status_ == Status::Pending) status_ = Status::Failed;
    }

private:
    Status status_ = Status::Pending;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> data_;
};

constexpr std::string_view toString(CpuImageConversion::Status status) {
    switch (status) {
        case CpuImageConversion::Status::Pending: return "Pending";
        case CpuImageConversion::Status::Ready: return "Ready";
        case CpuImageConversion::Status::Failed: return "Failed";
        case CpuImageConversion::Status::Disposed: return "Disposed";
    }
    return "Pending";
}

}  // namespace platform
