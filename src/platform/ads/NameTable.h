#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hw {

// One row of a table that gives an enumeration value its name (as written in settings,
// scripts and logs) and, for errors, its message.
template <typename E>
struct NamedValue {
    E value;
    std::string_view name;
    std::string_view message = {};
};

// The row of `value`; the last row when the table lacks it.
template <typename E, std::size_t N>
const NamedValue<E>& FindNamed(const std::array<NamedValue<E>, N>& table, E value) {
    for (const auto& row : table)
        if (row.value == value) return row;
    return table.back();
}

// The value named `name` exactly, if any.
template <typename E, std::size_t N>
std::optional<E> ParseNamed(const std::array<NamedValue<E>, N>& table, std::string_view name) {
    for (const auto& row : table)
        if (row.name == name) return row.value;
    return std::nullopt;
}

}  // namespace hw
