#include "platform/core/Settings.h"

#include <cmath>

namespace hw {

namespace {

// A text key of the file: whether it must be a web address, and what goes missing without it.
struct TextKey {
    const char* key;
    std::string Settings::*field;
    bool webAddress;
    const char* withoutIt;
};

// clang-format off
const TextKey TextKeys[] = {
    {"applicationId",    &Settings::applicationId,    false, "the store page cannot be opened"},
    {"storeBaseUrl",     &Settings::storeBaseUrl,     true,  "the store page cannot be opened"},
    {"developerPageUrl", &Settings::developerPageUrl, true,  "the more-games button opens nothing"},
    {"privacyPolicyUrl", &Settings::privacyPolicyUrl, true,  "the privacy policy cannot be opened"},
};
// clang-format on

bool IsWebAddress(const std::string& s) {
    return (s.rfind("http://", 0) == 0 && s.size() > 7) || (s.rfind("https://", 0) == 0 && s.size() > 8);
}

// What is wrong with the value of a text key, or "".
std::string TextProblem(const TextKey& k, const nlohmann::json& v) {
    if (!v.is_string()) return "expected a string, got " + v.dump();
    const std::string s = v.get<std::string>();
    if (s.empty()) return "must not be empty";
    if (k.webAddress && !IsWebAddress(s)) return "expected an http:// or https:// address, got \"" + s + "\"";
    return "";
}

}  // namespace

Settings Settings::Read(nlohmann::json doc, std::vector<std::string>* problems) {
    auto tell = [&](const std::string& line) {
        if (problems) problems->push_back(line);
    };
    if (!doc.is_object()) {
        tell("expected an object of settings; every setting keeps its default");
        doc = nlohmann::json::object();
    }
    Settings out;
    for (const TextKey& k : TextKeys) {
        auto it = doc.find(k.key);
        if (it == doc.end()) {
            tell(std::string("key '") + k.key + "' is missing; " + k.withoutIt);
            continue;
        }
        if (std::string problem = TextProblem(k, *it); !problem.empty()) {
            tell(std::string("key '") + k.key + "': " + problem + "; " + k.withoutIt);
            doc.erase(it);
            continue;
        }
        out.*k.field = it->get<std::string>();
    }

    // Below 30 Hz the trucks tunnel through thin triggers; above 1000 a frame costs too much.
    // Left out, it is the default without a word.
    auto step = doc.find("fixedStepHz");
    const bool good = step != doc.end() && step->is_number() && std::isfinite(step->get<double>()) &&
                      step->get<double>() >= MinFixedStepHz && step->get<double>() <= MaxFixedStepHz;
    if (good) {
        out.fixedStepHz = step->get<double>();
    } else {
        if (step != doc.end())
            tell("key 'fixedStepHz': expected a number from " + std::to_string(MinFixedStepHz) + " to " +
                 std::to_string(MaxFixedStepHz) + ", got " + step->dump() + "; using " +
                 std::to_string(DefaultFixedStepHz));
        doc["fixedStepHz"] = DefaultFixedStepHz;
    }
    out.document = std::move(doc);
    return out;
}

}  // namespace hw
