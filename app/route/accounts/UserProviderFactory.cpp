/*
 * Awake publishes the component as Instance and hands out the scene's online provider until
 * another is set.
 */
#include "app/route/accounts/UserProviderFactory.h"

IUserProvider* UserProviderFactory::Provider() const { return provider_.get(); }

void UserProviderFactory::Provider(IUserProvider* provider) { provider_.set(provider); }

void UserProviderFactory::awake() {
    Instance = this;
    Provider(_onlineUserProvider.get());
}
