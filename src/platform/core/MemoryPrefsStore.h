#pragma once
#include "platform/core/PrefsStore.h"

#include <map>

namespace hw {

// A PrefsStore that lives only in memory: unit tests and scenario runs that must not touch a save.
class MemoryPrefsStore : public PrefsStore {
public:
    int GetInt(std::string_view key, int def = 0) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    // Nothing to persist: both are no-ops.
    void Flush() override {}
    void EndFrame() override {}
    std::vector<std::pair<std::string, PrefValue>> All() const override;

private:
    void Set(std::string_view key, PrefValue value);

    std::map<std::string, PrefValue, std::less<>> values;  // ordered, so All() needs no sort
};

}  // namespace hw
