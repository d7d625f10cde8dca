#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace hw {

// Lets string-keyed maps be searched with a string_view, without building a string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    size_t operator()(const std::string& s) const { return std::hash<std::string_view>{}(s); }
    size_t operator()(const char* s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace hw
