#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace engine {

// Prints records as JSON: every field of the Fields list, in its order. Compact by default;
// pretty output puts one value per line, indented by four spaces. Numbers are printed so that
// they read back to the same value; a float or double that is not finite has no JSON form
// and is printed as null (which reads back as "leave the field as it is"). Strings are
// escaped, and bytes that are not UTF-8 become U+FFFD, so that the text always reads back.
class JsonWriter {
public:
    explicit JsonWriter(bool pretty) : pretty_(pretty) {}

    template <class M>
    void write(const M& value) {
        if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::int64_t> ||
                      std::is_same_v<M, float> || std::is_same_v<M, double> || std::is_same_v<M, std::string>) {
            scalar(value);
        } else if constexpr (JsonRecord<M>) {
            beginObject();
            auto field = [this](std::string_view name, const auto& member) {
                key(name);
                write(member);
            };
            // Fields is declared non-const by convention; printing only reads the members.
            const_cast<M&>(value).Fields(field);
            end('}');
        } else {
            static_assert(std::is_same_v<M, std::vector<typename M::value_type, typename M::allocator_type>>,
                          "JSON fields are bool, int, std::int64_t, float, double, std::string, records "
                          "and std::vector of these");
            beginArray();
            for (const auto& item : value) {
                write(static_cast<const typename M::value_type&>(item));
            }
            end(']');
        }
    }

    std::string take() { return std::move(out_); }

private:
    void beginObject();
    void beginArray();
    void end(char close);
    void key(std::string_view name);
    void scalar(bool value);
    void scalar(std::int32_t value);
    void scalar(std::int64_t value);
    void scalar(float value);
    void scalar(double value);
    void scalar(const std::string& value);
    void separate();
    void newline();
    void quoted(std::string_view text);

    std::string out_;
    bool pretty_;
    bool first_ = true;      // nothing written yet in the current object or array
    bool afterKey_ = false;  // the next value belongs to the key just written
    int depth_ = 0;
};

}  // namespace engine
