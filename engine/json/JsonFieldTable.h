#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace engine {

class JsonFieldTable;

// What the reader needs to know about a field's C++ type, without templates of its own: the
// kind of value and, for records and lists, the few operations it calls through.
struct JsonValueType {
    enum class Kind : std::uint8_t { Bool, Int32, Int64, Float, Double, String, Record, List, BoolList };

    Kind kind;
    const JsonFieldTable& (*table)(void* record) = nullptr;  // Record
    void (*reset)(void* list, std::size_t size) = nullptr;    // List, BoolList: empty it, make room
    void* (*append)(void* list) = nullptr;                    // List: new default element
    void (*appendBool)(void* list, bool value) = nullptr;     // BoolList
    const JsonValueType* element = nullptr;                   // List
};

template <class M>
const JsonValueType& jsonValueTypeOf();

// The field list of one record type, built once from its Fields: each JSON key maps to the
// member's offset inside the record and the member's value type. Reading then walks the JSON
// object's keys once and finds each field with one comparison when the keys come in field
// order (the usual case), or through a small hash table otherwise.
class JsonFieldTable {
public:
    struct Field {
        std::string name;
        std::size_t offset;
        const JsonValueType* type;
    };

    // The table of T, built on first use from the given instance (only member addresses are
    // taken; the instance is not changed). Records must not have virtual bases.
    template <JsonRecord T>
    static const JsonFieldTable& of(T& instance) {
        static const JsonFieldTable table = build(instance);
        return table;
    }

    // The field named key, or nullptr. `next` carries the position after the last match, so
    // keys in field order cost one comparison each.
    const Field* find(std::string_view key, std::size_t& next) const;

private:
    template <class T>
    static JsonFieldTable build(T& instance) {
        JsonFieldTable table;
        const char* base = reinterpret_cast<const char*>(std::addressof(instance));
        auto record = [&](std::string_view name, auto& member) {
            using M = std::remove_cvref_t<decltype(member)>;
            const char* at = reinterpret_cast<const char*>(std::addressof(member));
            table.add(name, static_cast<std::size_t>(at - base), sizeof(M), sizeof(T), jsonValueTypeOf<M>());
        };
        instance.Fields(record);
        table.seal();
        return table;
    }

    void add(std::string_view name, std::size_t offset, std::size_t size, std::size_t recordSize,
             const JsonValueType& type);
    void seal();
    static std::uint32_t hash(std::string_view key);

    std::vector<Field> fields_;
    std::vector<std::uint32_t> slots_;  // field index + 1, 0 = empty; size is a power of two
};

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class R>
const JsonFieldTable& tableOf(void* record) {
    return JsonFieldTable::of(*static_cast<R*>(record));
}

template <class L>
void resetList(void* list, std::size_t size) {
    auto& v = *static_cast<L*>(list);
    v.clear();
    v.reserve(size);
}

template <class L>
void* appendElement(void* list) {
    return std::addressof(static_cast<L*>(list)->emplace_back());
}

template <class L>
void appendBool(void* list, bool value) {
    static_cast<L*>(list)->push_back(value);
}

template <class M>
struct ValueTypeOf;

template <class M>
constexpr JsonValueType describe() {
    using K = JsonValueType::Kind;
    if constexpr (std::is_same_v<M, bool>) {
        return {K::Bool};
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        return {K::Int32};
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        return {K::Int64};
    } else if constexpr (std::is_same_v<M, float>) {
        return {K::Float};
    } else if constexpr (std::is_same_v<M, double>) {
        return {K::Double};
    } else if constexpr (std::is_same_v<M, std::string>) {
        return {K::String};
    } else if constexpr (JsonRecord<M>) {
        return {K::Record, &tableOf<M>};
    } else if constexpr (IsVector<M>::value && std::is_same_v<typename M::value_type, bool>) {
        return {K::BoolList, nullptr, &resetList<M>, nullptr, &appendBool<M>};
    } else if constexpr (IsVector<M>::value) {
        return {K::List, nullptr, &resetList<M>, &appendElement<M>, nullptr,
                &ValueTypeOf<typename M::value_type>::value};
    } else {
        static_assert(sizeof(M) == 0,
                      "JSON fields are bool, int, std::int64_t, float, double, std::string, records "
                      "and std::vector of these");
        return {K::Bool};
    }
}

template <class M>
struct ValueTypeOf {
    static constexpr JsonValueType value = describe<M>();
};

}  // namespace json_detail

template <class M>
const JsonValueType& jsonValueTypeOf() {
    return json_detail::ValueTypeOf<M>::value;
}

}  // namespace engine
