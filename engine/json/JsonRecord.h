#pragma once

#include <string_view>

namespace engine {

// A record is a plain struct that names its JSON fields once:
//     template <class V> void Fields(V& v) { v("id", id); v("name", name); }
// The same list drives reading, overwriting and printing (in its order), so it must name the
// same members every time it is called.
struct JsonFieldProbe {
    template <class M>
    void operator()(std::string_view, M&) {}
};

template <class T>
concept JsonRecord = requires(T& record, JsonFieldProbe& visitor) { record.Fields(visitor); };

}  // namespace engine
