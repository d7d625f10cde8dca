/*
 * Answers one set of preference calls from two stores, choosing by whether the key is in the fixed
 * set of settings keys. Writes go straight to the chosen store, while reads pass through ReadFrom,
 * which can fall back to the progress store for a setting not moved yet. MoveSettingsOver ends the
 * need for that fallback by copying such settings across and then deleting the old copies.
 */
#include "platform/core/RoutedPrefsStore.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"

namespace hw {

RoutedPrefsStore::RoutedPrefsStore(std::unique_ptr<PrefsStore> progress, std::unique_ptr<ConfigFileStore> settings,
                                   std::set<std::string, std::less<>> settingsKeys)
    : progressStore(std::move(progress)), settingsStore(std::move(settings)), keys(std::move(settingsKeys)) {}

// A setting held by both stores is read from the settings store, so a new value hides an old copy.
// One held by neither goes there too and gets the default.
const PrefsStore& RoutedPrefsStore::ReadFrom(std::string_view key) const {
    if (!IsSetting(key)) return *progressStore;
    return settingsStore->HasKey(key) || !progressStore->HasKey(key) ? *settingsStore : *progressStore;
}

int RoutedPrefsStore::MoveSettingsOver(Log& log) {
    std::vector<std::string> moving;
    for (const std::string& key : keys) {
        // Skipping keys the settings store already holds keeps an old copy from overwriting the
        // current value.
        if (!progressStore->HasKey(key) || settingsStore->HasKey(key)) continue;
        // Copied with its type: an int stays an int, a text a text.
        std::string text = progressStore->GetString(key);
        // The key exists, so two different defaults reveal its type: a stored 5 reads as 5 both
        // times, while answers of 0 and 1 are just the defaults and mean a text.
        if (progressStore->GetInt(key, 0) == progressStore->GetInt(key, 1))
            settingsStore->SetInt(key, progressStore->GetInt(key));
        else
            settingsStore->SetString(key, text);
        moving.push_back(key);
    }
    if (moving.empty()) return 0;
    // The copies are written before the originals are deleted; in the other order a crash in
    // between could lose the settings.
    settingsStore->Flush();
    if (!settingsStore->saved()) {
        // The file could not be written: the save keeps them (the values read the same).
        log.Warn("settings: could not move " + std::to_string(moving.size()) + " setting(s) from the save to " +
                 settingsStore->path() + "; the save keeps them for now");
        return 0;
    }
    int moved = 0;
    for (const std::string& key : moving) {
        progressStore->DeleteKey(key);
        ++moved;
    }
    progressStore->Flush();
    log.Info("settings: moved " + std::to_string(moved) + " setting(s) from the save to " + settingsStore->path());
    return moved;
}

int RoutedPrefsStore::GetInt(std::string_view key, int def) const { return ReadFrom(key).GetInt(key, def); }

void RoutedPrefsStore::SetInt(std::string_view key, int value) {
    (IsSetting(key) ? *settingsStore : *progressStore).SetInt(key, value);
}

std::string RoutedPrefsStore::GetString(std::string_view key) const { return ReadFrom(key).GetString(key); }

void RoutedPrefsStore::SetString(std::string_view key, std::string_view value) {
    (IsSetting(key) ? *settingsStore : *progressStore).SetString(key, value);
}

bool RoutedPrefsStore::HasKey(std::string_view key) const { return ReadFrom(key).HasKey(key); }

void RoutedPrefsStore::DeleteKey(std::string_view key) {
    // A setting may still sit in an older save too: gone from both.
    if (IsSetting(key)) settingsStore->DeleteKey(key);
    // If the old copy stayed, ReadFrom would fall back to it and the deleted setting would come
    // back.
    progressStore->DeleteKey(key);
}

void RoutedPrefsStore::Flush() {
    settingsStore->Flush();
    progressStore->Flush();
}

void RoutedPrefsStore::EndFrame() {
    settingsStore->EndFrame();
    progressStore->EndFrame();
}

std::vector<std::pair<std::string, PrefValue>> RoutedPrefsStore::All() const {
    std::map<std::string, PrefValue> merged;
    for (auto& [k, v] : progressStore->All()) merged[k] = v;
    for (auto& [k, v] : settingsStore->All()) merged[k] = v;  // the settings file wins for its keys
    return {merged.begin(), merged.end()};
}

}  // namespace hw
