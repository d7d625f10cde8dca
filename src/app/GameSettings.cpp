#include "app/GameSettings.h"

#include <cmath>
#include <functional>

#include "app/BootError.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

// One key of the file: whether the game cannot start without it, and its check, which
// returns "" when the value is good or what is wrong with it.
struct KeyRule {
    const char* key;
    bool required;
    std::function<std::string(const nlohmann::json&)> check;
};

std::string NonEmptyText(const nlohmann::json& v) {
    if (!v.is_string()) return "expected a string";
    if (v.get<std::string>().empty()) return "must not be empty";
    return "";
}

std::string WebAddress(const nlohmann::json& v) {
    if (!v.is_string()) return "expected a string";
    const std::string s = v.get<std::string>();
    bool http = s.rfind("http://", 0) == 0 && s.size() > 7;
    bool https = s.rfind("https://", 0) == 0 && s.size() > 8;
    if (!http && !https) return "expected an http:// or https:// address, got \"" + s + "\"";
    return "";
}

std::string StepRate(const nlohmann::json& v) {
    if (!v.is_number()) return "expected a number";
    double hz = v.get<double>();
    // Below 30 Hz the trucks tunnel through thin triggers; above 1000 a frame costs too much.
    if (!std::isfinite(hz) || hz < 30 || hz > 1000) return "expected a number from 30 to 1000, got " + v.dump();
    return "";
}

std::string AdNetworks(const nlohmann::json& v) {
    if (!v.is_object()) return "expected an object";
    AdNetworkSettings parsed;
    return AdNetworkSettings::FromJson(v, parsed);
}

const std::vector<KeyRule>& Rules() {
    static const std::vector<KeyRule> rules = {
        {"applicationId", true, NonEmptyText},  {"storeBaseUrl", true, WebAddress},
        {"developerPageUrl", true, WebAddress}, {"privacyPolicyUrl", true, WebAddress},
        {"fixedStepHz", false, StepRate},       {"adNetworks", false, AdNetworks},
    };
    return rules;
}

}  // namespace

nlohmann::json GameSettings::Read(const std::string& path, Log& log) {
    nlohmann::json doc;
    try {
        doc = JsonFile::Read(path);
    } catch (const SceneLoadError& e) {
        // The message begins with the file's name.
        throw BootError(std::string("settings file ") + e.what());
    }
    return Check(std::move(doc), path, log);
}

nlohmann::json GameSettings::Check(nlohmann::json doc, const std::string& fileName, Log& log) {
    if (!doc.is_object()) throw BootError("settings file " + fileName + ": expected an object of settings");
    for (const KeyRule& rule : Rules()) {
        auto it = doc.find(rule.key);
        if (it == doc.end()) {
            if (rule.required) throw BootError("settings file " + fileName + ": key '" + rule.key + "' is missing");
            continue;
        }
        std::string problem = rule.check(*it);
        if (problem.empty()) continue;
        // The ad network reader already names its key by its full path.
        if (problem.rfind(std::string(rule.key) + ".", 0) == 0 || problem.rfind(rule.key, 0) == 0)
            throw BootError("settings file " + fileName + ": " + problem);
        throw BootError("settings file " + fileName + ": key '" + rule.key + "': " + problem);
    }
    if (!doc.contains("fixedStepHz")) doc["fixedStepHz"] = DefaultFixedStepHz;
    log.Info("settings read from " + fileName);
    return doc;
}

}  // namespace hw
