#pragma once

#include <memory>

#include "engine/core/Object.h"

// A provider interface as a factory hands it out: when the provider is an engine object it
// reads absent once that object is destroyed; any other provider is held as given.
template <class T>
class ProviderRef {
public:
    T* get() const {
        if (token_ && !*token_) return nullptr;
        return provider_;
    }

    void set(T* provider) {
        provider_ = provider;
        auto* object = dynamic_cast<engine::Object*>(provider);
        token_ = object ? object->liveness() : nullptr;
    }

private:
    T* provider_ = nullptr;
    std::shared_ptr<engine::Object*> token_;
};
