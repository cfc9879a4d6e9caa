#include "app/shared/RequestLog.h"

std::string RequestLog::masked(std::string_view url) {
    constexpr std::string_view kName = "access_token=";
    std::string out;
    out.reserve(url.size());
    const std::size_t query = url.find('?');
    if (query == std::string_view::npos) return std::string(url);
    out.append(url.substr(0, query + 1));
    std::size_t i = query + 1;
    while (i <= url.size()) {
        std::size_t end = url.find_first_of("&#", i);
        if (end == std::string_view::npos) end = url.size();
        const std::string_view parameter = url.substr(i, end - i);
        if (parameter.starts_with(kName)) {
            out.append(kName);
            out.append(MASK);
        } else {
            out.append(parameter);
        }
        if (end >= url.size()) break;
        if (url[end] == '#') {
            out.append(url.substr(end));
            break;
        }
        out.push_back('&');
        i = end + 1;
    }
    return out;
}
