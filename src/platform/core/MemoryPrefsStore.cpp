/*
 * Keeps preferences in an ordered map from key to an int or a string. Both setters go through Set,
 * and the getters check which type is stored before reading it. Lookups use the string_view
 * directly, and a string is built only when a new key is inserted.
 */
#include "platform/core/MemoryPrefsStore.h"

namespace hw {

int MemoryPrefsStore::GetInt(std::string_view key, int def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    // get_if gives null when the entry holds a string, so a type mismatch ends in `def` instead of
    // an exception.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

void MemoryPrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }

std::string MemoryPrefsStore::GetString(std::string_view key) const {
    auto it = values.find(key);
    if (it == values.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void MemoryPrefsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// True for either type, so a key can exist while GetInt still returns its default.
bool MemoryPrefsStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void MemoryPrefsStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) values.erase(it);
}

std::vector<std::pair<std::string, PrefValue>> MemoryPrefsStore::All() const { return {values.begin(), values.end()}; }

void MemoryPrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = values.find(key);
    if (it == values.end())
        values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);  // a value of the other type replaces it whole
}

}  // namespace hw
