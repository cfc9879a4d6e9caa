/*
 * Hands out the current user provider without owning it, using a liveness token to return null
 * once an engine object behind it is gone.
 */
#include "app/route/UserProviderFactory.h"

IUserProvider* UserProviderFactory::Provider() const {
    if (providerToken_ && !*providerToken_) return nullptr;
    return provider_;
}

void UserProviderFactory::Provider(IUserProvider* provider) {
    provider_ = provider;
    auto* object = dynamic_cast<engine::Object*>(provider);
    // A provider that is no engine object has no token and is returned unchecked.
    providerToken_ = object ? object->liveness() : nullptr;
}

void UserProviderFactory::awake() {
    Instance = this;
    Provider(_onlineUserProvider.get());
}
