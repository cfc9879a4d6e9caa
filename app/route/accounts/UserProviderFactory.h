#pragma once

#include "app/route/accounts/AbstractUserProvider.h"
#include "app/route/accounts/IUserProvider.h"
#include "app/route/providers/ProviderRef.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Hands out the user provider: the online one, set in the scene.
class UserProviderFactory : public engine::ComponentOf<UserProviderFactory> {
public:
    // The live factory: the one created last (absent once it is destroyed).
    static inline engine::Ref<UserProviderFactory> Instance;

    // Set in the scene.
    engine::Ref<AbstractUserProvider> _onlineUserProvider;

    // The provider callers use; absent when it has been destroyed.
    IUserProvider* Provider() const;
    void Provider(IUserProvider* provider);

protected:
    void awake() override;

private:
    ProviderRef<IUserProvider> provider_;
};
