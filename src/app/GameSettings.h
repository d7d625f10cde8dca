#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace hw {

class Log;

// The game's settings file (assets/settings.json or --settings): values that are not
// progress, such as the application identifier, the store and privacy addresses and the
// simulated ad networks. The keys the boot itself needs are checked here; other parts
// check their own keys when they read them.
class GameSettings {
public:
    // Reads and checks `path`. Throws BootError naming the file and the key; keys checked
    // elsewhere are kept as they are.
    static nlohmann::json Read(const std::string& path, Log& log);
    // Checks an already parsed document; `fileName` is only for messages.
    static nlohmann::json Check(nlohmann::json doc, const std::string& fileName, Log& log);

    // Frame rate of the fixed physics steps when the file does not set one.
    static constexpr int DefaultFixedStepHz = 120;
};

}  // namespace hw
