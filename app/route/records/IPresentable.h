#pragma once

#include <string>

#include "app/route/records/QuonImage.h"

// Something shown in a list item or a detail panel.
class IPresentable {
public:
    virtual ~IPresentable() = default;
    virtual const QuonImage& GetHeaderImage() const = 0;
    virtual const std::string& GetTitle() const = 0;
    virtual const std::string& GetInfoText() const = 0;
};
