/*
 * Turns the settings file into checked Settings and stops the boot when the file as a whole is
 * unusable. Read parses the file and hands the document to Check, which gathers complaints about
 * single keys, tests the ad network block and reports them all together at the end.
 */
#include "app/GameSettings.h"

#include "app/BootError.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"

namespace hw {

Settings GameSettings::Read(const std::string& path, Log& log, std::vector<std::string>* problems) {
    nlohmann::json doc;
    try {
        doc = JsonFile::Read(path);
    } catch (const SceneLoadError& e) {
        // The message begins with the file's name.
        throw BootError(std::string("settings file ") + e.what());
    }
    return Check(std::move(doc), path, log, problems);
}

Settings GameSettings::Check(nlohmann::json doc, const std::string& fileName, Log& log,
                             std::vector<std::string>* problems) {
    if (!doc.is_object()) throw BootError("settings file " + fileName + ": expected an object of settings");
    std::vector<std::string> found;
    Settings settings = Settings::Read(std::move(doc), &found);

    // The simulated ad networks: the ad manager reads the block; a block it could not use
    // leaves every ad filling as by default.
    nlohmann::json& networks = settings.document["adNetworks"];
    // Indexing a missing key adds it as null, so an absent block becomes an empty object here
    // instead of failing the object test below.
    if (networks.is_null()) networks = nlohmann::json::object();
    std::string problem;
    AdNetworkSettings parsed;
    if (!networks.is_object())
        problem = "key 'adNetworks': expected an object";
    else
        problem = AdNetworkSettings::FromJson(networks, parsed);
    if (!problem.empty()) {
        found.push_back(problem + "; every ad fills as by default");
        // networks refers into settings.document, so this replaces the block that the returned
        // settings carry.
        networks = nlohmann::json::object();
    }

    // Each line is rewritten in place so the log and the caller get the same text; problems is
    // appended to, not cleared.
    for (std::string& line : found) {
        line = "settings file " + fileName + ": " + line;
        log.Warn(line);
        if (problems) problems->push_back(line);
    }
    log.Info("settings read from " + fileName);
    return settings;
}

}  // namespace hw
