#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hw {

// One stored value: an int or a string. An int and a string under the same key do not mix:
// reading the other type gives the reader's default.
using PrefValue = std::variant<int, std::string>;

// The persistent key-value store of the player's progress and settings.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // The stored int, or `def` when the key is absent or holds a string.
    virtual int GetInt(std::string_view key, int def = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    // The stored string, or "" when the key is absent or holds an int.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;

    // Sends every write so far to the disk now, as the end of a frame does (the moments the game
    // must not lose: a quit, the window losing focus, the few places that ask for it).
    virtual void Flush() = 0;
    // Called once at the end of every frame: that frame's writes go to the disk as one batch.
    virtual void EndFrame() = 0;

    // Every key with its value, sorted by key (for `dump prefs` and tests).
    virtual std::vector<std::pair<std::string, PrefValue>> All() const = 0;
};

}  // namespace hw
