#pragma once
// A fixed array with one element per enumerator, indexed by the enumeration itself: the
// console's copy of the radio's controls and its meter readings are both one.
#include <array>
#include <cstddef>

namespace kovarel {

template <class Enum, class Value, std::size_t Count> struct EnumArray {
    std::array<Value, Count> values{};

    constexpr Value& operator[](Enum key) { return values[static_cast<std::size_t>(key)]; }
    constexpr const Value& operator[](Enum key) const {
        return values[static_cast<std::size_t>(key)];
    }
    friend bool operator==(const EnumArray&, const EnumArray&) = default;
};

} // namespace kovarel
