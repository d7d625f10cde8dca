#pragma once
#include <memory>
#include <set>
#include <string>

#include "platform/core/ConfigFileStore.h"
#include "platform/core/PrefsStore.h"

namespace hw {

class Log;

// The game's one PrefsStore, over two: the player's settings (a fixed set of keys: window,
// volumes, controls) live in their own file, everything else (the progress) in the save.
// Components see one store and never know which key lives where.
class RoutedPrefsStore : public PrefsStore {
public:
    RoutedPrefsStore(std::unique_ptr<PrefsStore> progress, std::unique_ptr<ConfigFileStore> settings,
                     std::set<std::string, std::less<>> settingsKeys);

    // Settings keys that an older save still holds move to the settings store once: copied,
    // written, and only then taken out of the save. Returns how many moved; a setting whose
    // write did not land stays in the save (and is still read from there).
    int MoveSettingsOver(Log& log);

    int GetInt(std::string_view key, int def = 0) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void Flush() override;
    void EndFrame() override;
    std::vector<std::pair<std::string, PrefValue>> All() const override;

    PrefsStore& progress() { return *progressStore; }
    ConfigFileStore& settings() { return *settingsStore; }

private:
    bool IsSetting(std::string_view key) const { return keys.count(key) > 0; }
    // Where a read of `key` is answered: the settings store once it holds the key, else the save
    // (an older save's value until it has moved over).
    const PrefsStore& ReadFrom(std::string_view key) const;

    std::unique_ptr<PrefsStore> progressStore;
    std::unique_ptr<ConfigFileStore> settingsStore;
    std::set<std::string, std::less<>> keys;
};

}  // namespace hw
