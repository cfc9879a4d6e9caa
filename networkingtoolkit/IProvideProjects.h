#pragma once

namespace RerivavOveda::NetworkingToolkit::Providers {

// Marks a component that answers the start-up's project questions.
class IProvideProjects {
public:
    virtual ~IProvideProjects() = default;
};

}  // namespace RerivavOveda::NetworkingToolkit::Providers
