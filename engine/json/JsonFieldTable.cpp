#include "engine/json/JsonFieldTable.h"

#include <bit>

#include "engine/core/Log.h"

namespace engine {

void JsonFieldTable::add(std::string_view name, std::size_t offset, std::size_t size, std::size_t recordSize,
                         const JsonValueType& type) {
    // A Fields list naming something that is not a member of the record would have the
    // reader write outside it; drop such a field loudly instead.
    if (offset > recordSize || size > recordSize - offset) {
        Log::error("JSON field \"" + std::string(name) + "\" is not a member of its record; ignored");
        return;
    }
    for (const Field& field : fields_) {
        if (field.name == name) {
            Log::error("JSON field \"" + std::string(name) + "\" is listed twice; the first one is read");
            return;
        }
    }
    fields_.push_back(Field{std::string(name), offset, &type});
}

std::uint32_t JsonFieldTable::hash(std::string_view key) {
    std::uint32_t h = 2166136261u;  // FNV-1a: keys are short, this is cheap and spreads well
    for (unsigned char c : key) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

void JsonFieldTable::seal() {
    slots_.assign(std::bit_ceil(fields_.size() * 2 + 1), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        std::size_t s = hash(fields_[i].name) & mask;
        while (slots_[s] != 0) {
            s = (s + 1) & mask;
        }
        slots_[s] = static_cast<std::uint32_t>(i + 1);
    }
}

const JsonFieldTable::Field* JsonFieldTable::find(std::string_view key, std::size_t& next) const {
    if (next < fields_.size() && fields_[next].name == key) {
        return &fields_[next++];
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash(key) & mask; slots_[s] != 0; s = (s + 1) & mask) {
        const std::size_t index = slots_[s] - 1;
        if (fields_[index].name == key) {
            next = index + 1;
            return &fields_[index];
        }
    }
    return nullptr;
}

}  // namespace engine
