#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hw {

// The game's settings file (assets/settings.json or --settings) as the boot read and checked it
// (app/GameSettings): values that are not progress. A key whose value was refused holds its
// default here, and in `document` too. Nothing changes it after the boot.
struct Settings {
    // Physics steps per second when the file does not set a good one.
    static constexpr int DefaultFixedStepHz = 120;
    static constexpr int MinFixedStepHz = 30;
    static constexpr int MaxFixedStepHz = 1000;

    std::string applicationId;                // the game's identifier in the store; "" when unset
    std::string storeBaseUrl;                 // the store's http(s) address; "" when unset
    std::string developerPageUrl;             // the maker's page in the store; "" when unset
    std::string privacyPolicyUrl;             // the privacy policy's page; "" when unset
    double fixedStepHz = DefaultFixedStepHz;  // physics steps per second

    // The whole file, with refused values replaced as above: the ad manager reads its own blocks
    // ("ads", "adNetworks") from it, and scenario scripts read any key by its name.
    nlohmann::json document = nlohmann::json::object();

    // The settings of an object of settings. A key of the wrong type or out of range keeps its
    // default (a text key is then left out of `document`) and adds a line to `problems` that
    // names the key, what is allowed and what the game does without it; keys it does not know
    // are kept as they are for their own readers.
    static Settings Read(nlohmann::json doc, std::vector<std::string>* problems = nullptr);
};

}  // namespace hw
