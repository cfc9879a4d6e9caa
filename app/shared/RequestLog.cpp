#include "app/shared/RequestLog.h"

#include "networkingcore/Extensions.h"

// One masking rule for the whole app: the download engine logs the URLs of its transfers too.
std::string RequestLog::masked(std::string_view url) { return RerivavOveda::NetworkingCore::Misc::Extensions::MaskedUrl(url); }
