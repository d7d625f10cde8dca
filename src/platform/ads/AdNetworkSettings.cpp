/*
 * Turns the settings object into behaviour structs by way of key tables. A Field pairs a key with
 * a reader bound to its destination, and ReadObject walks the JSON and hands each value to the
 * matching reader. An empty string means success; the first error message travels back up
 * unchanged, already carrying its full path. ReadMain and ReadFallback make two passes: first the
 * keys that apply everywhere, then the nested blocks that override them. FromJson gathers the
 * result in a local struct and hands it over when the whole read succeeds.
 */
#include "platform/ads/AdNetworkSettings.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace hw {

namespace {

using Json = nlohmann::json;

// Reads one value into its destination; returns "" or a full error message.
using ReadValue = std::function<std::string(const Json& value, const std::string& path)>;

// The readers made below hold a reference to their destination, so a Field must not outlive the
// struct it fills. The key is a view too, and needs text that lasts, such as a literal or a name
// from a constant table.
struct Field {
    std::string_view key;
    ReadValue read;
};

std::string Got(const Json& value) {
    std::string text = value.dump();
    // Keeps messages short: a dump of 41 characters becomes its first 37 plus "...", 40 in total.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(value.type_name()) + " " + text;
}

std::string Expected(const std::string& path, std::string_view what, const Json& value) {
    return path + ": expected " + std::string(what) + ", got " + Got(value);
}

// Reads the keys of one object; a key that is not listed is an error that names it.
std::string ReadObject(const Json& object, const std::string& path, const std::vector<Field>& fields) {
    if (!object.is_object()) return Expected(path, "an object", object);
    // The loop runs over the JSON, not over the fields, so a key left out leaves its destination
    // untouched. nlohmann's default object is sorted by key, so with several mistakes the
    // alphabetically first one is reported, not the first in the file.
    for (const auto& [key, value] : object.items()) {
        const Field* field = nullptr;
        for (const auto& f : fields)
            if (f.key == key) field = &f;
        std::string keyPath = path + "." + key;
        // A misspelt "fil" under main gives "adNetworks.main.fil: unknown key", followed by the
        // accepted keys.
        if (!field) {
            std::string known;
            for (const auto& f : fields) known += (known.empty() ? "" : ", ") + std::string(f.key);
            return keyPath + ": unknown key (known keys: " + known + ")";
        }
        // Stops at the first error, and values read before it stay in their destinations. That is
        // why FromJson reads into a local struct.
        if (std::string error = field->read(value, keyPath); !error.empty()) return error;
    }
    return "";
}

ReadValue Bool(bool& out) {
    return [&out](const Json& v, const std::string& path) {
        if (!v.is_boolean()) return Expected(path, "true or false", v);
        out = v.get<bool>();
        return std::string();
    };
}

ReadValue Seconds(double& out) {
    return [&out](const Json& v, const std::string& path) {
        // The type test comes first because get<double> throws on a value that does not convert,
        // such as a string. NaN would pass the "< 0" test, so finiteness is tested separately.
        // Whole numbers are accepted: 2 reads as 2.0.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
            return Expected(path, "a number of seconds, 0 or more", v);
        out = v.get<double>();
        return std::string();
    };
}

ReadValue Amount(double& out) {
    return [&out](const Json& v, const std::string& path) {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
            return Expected(path, "a number, 0 or more", v);
        out = v.get<double>();
        return std::string();
    };
}

ReadValue Micros(std::int64_t& out) {
    return [&out](const Json& v, const std::string& path) {
        // A number written as 2.0 is stored as floating point and refused. An unsigned value too
        // large for std::int64_t converts to a negative one, so the same test refuses it.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0) return Expected(path, "a whole number, 0 or more", v);
        out = v.get<std::int64_t>();
        return std::string();
    };
}

ReadValue Text(std::string& out) {
    return [&out](const Json& v, const std::string& path) {
        if (!v.is_string()) return Expected(path, "a text", v);
        out = v.get<std::string>();
        return std::string();
    };
}

// A named value: `parse` maps a name to it (none when the name is not one of `names`).
template <typename T>
ReadValue Named(T& out, std::function<std::optional<T>(std::string_view)> parse, std::string names) {
    return [&out, parse = std::move(parse), names = std::move(names)](const Json& v, const std::string& path) {
        // A value that is not a string is treated like an unknown name, so both get the same
        // message. The view passed to parse refers to a temporary string that lives until this
        // statement ends; the parsed value must not keep it.
        std::optional<T> parsed = v.is_string() ? parse(v.get<std::string>()) : std::nullopt;
        if (!parsed) return Expected(path, "one of " + names, v);
        out = *parsed;
        return std::string();
    };
}

// As Named, and null clears the value.
template <typename T>
ReadValue OptionalNamed(std::optional<T>& out, std::function<std::optional<T>(std::string_view)> parse,
                        std::string names) {
    return [&out, parse = std::move(parse), names = std::move(names)](const Json& v, const std::string& path) {
        // Null lets a nested block undo an inherited choice: with a showError set beside
        // "formats", a format block can give null to have none.
        if (v.is_null()) {
            out.reset();
            return std::string();
        }
        std::optional<T> parsed = v.is_string() ? parse(v.get<std::string>()) : std::nullopt;
        if (!parsed) return Expected(path, "null or one of " + names, v);
        out = *parsed;
        return std::string();
    };
}

// Keeps an object to read after the keys beside it, whatever order they come in.
ReadValue Later(const Json*& out) {
    return [&out](const Json& v, const std::string& path) {
        if (!v.is_object()) return Expected(path, "an object", v);
        // Stores a pointer into the parsed document, so it is valid while that document lives and
        // is unchanged. The pointer stays null when the key is absent, which callers use to skip
        // the second pass.
        out = &v;
        return std::string();
    };
}

ReadValue Mode(bool& scripted) {
    return Named<bool>(
        scripted,
        [](std::string_view name) -> std::optional<bool> {
            if (name == "automatic") return false;
            if (name == "scripted") return true;
            return std::nullopt;
        },
        "\"automatic\", \"scripted\"");
}

// Builds the quoted list for messages from the name functions, for example "internal", "noFill",
// so the spelling is not repeated here.
template <typename E>
std::string NameList(std::initializer_list<E> values, std::string_view (*name)(E)) {
    std::string list;
    for (E v : values) list += (list.empty() ? "\"" : ", \"") + std::string(name(v)) + "\"";
    return list;
}

// Has to list the codes IsLoadError accepts. ParseLoadError decides what is taken, while this text
// tells the user, so a change to one needs the other. MainShowErrors and IsShowError are paired
// the same way.
std::string MainLoadErrors() {
    return NameList({AdErrorCode::Internal, AdErrorCode::InvalidRequest, AdErrorCode::NetworkError, AdErrorCode::NoFill,
                     AdErrorCode::Timeout},
                    AdErrorCodeName);
}

std::string MainShowErrors() {
    return NameList(
        {AdErrorCode::Internal, AdErrorCode::NetworkError, AdErrorCode::NotReady, AdErrorCode::AlreadyShowing},
        AdErrorCodeName);
}

// The inspector takes a code of either kind, so its reader uses ParseAdErrorCode without a filter
// and this list has both.
std::string MainErrors() {
    return NameList({AdErrorCode::Internal, AdErrorCode::InvalidRequest, AdErrorCode::NetworkError, AdErrorCode::NoFill,
                     AdErrorCode::Timeout, AdErrorCode::NotReady, AdErrorCode::AlreadyShowing},
                    AdErrorCodeName);
}

// "notReady" is a known name but not a load error, so it comes back empty and is reported like an
// unknown name.
std::optional<AdErrorCode> ParseLoadError(std::string_view name) {
    auto code = ParseAdErrorCode(name);
    return code && IsLoadError(*code) ? code : std::nullopt;
}

std::optional<AdErrorCode> ParseShowError(std::string_view name) {
    auto code = ParseAdErrorCode(name);
    return code && IsShowError(*code) ? code : std::nullopt;
}

// Called for the shared keys and again for each format block, so both accept the same keys and
// apply the same checks.
std::vector<Field> FormatFields(MainFormatBehaviour& f) {
    return {
        {"fill", Bool(f.fill)},
        {"error", Named<AdErrorCode>(f.error, ParseLoadError, MainLoadErrors())},
        {"latency", Seconds(f.latency)},
        {"showError", OptionalNamed<AdErrorCode>(f.showError, ParseShowError, MainShowErrors())},
        {"showSeconds", Seconds(f.showSeconds)},
        {"ends", Named<AdShowEnd>(f.ends, ParseAdShowEnd, "\"completed\", \"skipped\"")},
        {"rewardType", Text(f.rewardType)},
        {"rewardAmount", Amount(f.rewardAmount)},
        {"paidValue", Micros(f.paidValue)},
    };
}

// Accepts "unknown" as a third ending, which ParseAdShowEnd for the main network does not have.
std::optional<ShowCompletion> ParseEnds(std::string_view name) {
    if (name == "completed") return ShowCompletion::Completed;
    if (name == "skipped") return ShowCompletion::Skipped;
    if (name == "unknown") return ShowCompletion::Unknown;
    return std::nullopt;
}

std::vector<Field> PlacementFields(FallbackPlacementBehaviour& p) {
    return {
        {"fill", Bool(p.fill)},
        {"error",
         Named<FallbackLoadError>(p.error, ParseFallbackLoadError,
                                  NameList({FallbackLoadError::InitializeFailed, FallbackLoadError::InternalError,
                                            FallbackLoadError::InvalidArgument, FallbackLoadError::NoFill,
                                            FallbackLoadError::Timeout, FallbackLoadError::Unknown},
                                           FallbackLoadErrorName))},
        {"latency", Seconds(p.latency)},
        {"showError", OptionalNamed<FallbackShowError>(
                          p.showError, ParseFallbackShowError,
                          NameList({FallbackShowError::NotInitialized, FallbackShowError::NotReady,
                                    FallbackShowError::VideoPlayerError, FallbackShowError::InvalidArgument,
                                    FallbackShowError::NoConnection, FallbackShowError::AlreadyShowing,
                                    FallbackShowError::InternalError, FallbackShowError::Unknown},
                                   FallbackShowErrorName))},
        {"showSeconds", Seconds(p.showSeconds)},
        {"ends", Named<ShowCompletion>(p.ends, ParseEnds, "\"completed\", \"skipped\", \"unknown\"")},
        {"rewardText", Text(p.rewardText)},
    };
}

std::string ReadMain(const Json& json, const std::string& path, MainAdBehaviour& main) {
    // Keys beside "formats" apply to every format, and the blocks inside it override them.
    MainFormatBehaviour shared;
    // Sorted order puts "formats" before "latency", so reading the blocks on sight would miss
    // shared keys that come later. Later sets them aside until the shared set is complete.
    const Json* formats = nullptr;
    std::vector<Field> fields{
        {"mode", Mode(main.scripted)},
        {"initLatency", Seconds(main.initLatency)},
        {"initCompletes", Bool(main.initCompletes)},
        {"inspectorError", OptionalNamed<AdErrorCode>(main.inspectorError, ParseAdErrorCode, MainErrors())},
        {"inspectorSeconds", Seconds(main.inspectorSeconds)},
        {"currency", Text(main.currency)},
        {"formats", Later(formats)},
    };
    std::vector<Field> shareable = FormatFields(shared);
    fields.insert(fields.end(), shareable.begin(), shareable.end());
    if (std::string error = ReadObject(json, path, fields); !error.empty()) return error;

    // Copies the shared values over every format, so it has to run before the blocks are read or
    // it would wipe their overrides. With "latency" 2 beside "formats" and 5 in its "rewarded"
    // block, rewarded ends at 5 and the other formats at 2.
    main.formats.fill(shared);
    if (!formats) return "";

    std::vector<Field> perFormat;
    // Relies on the AdFormat values running from 0 to AdFormatCount - 1 without gaps.
    for (std::size_t i = 0; i < AdFormatCount; ++i) {
        auto format = static_cast<AdFormat>(i);
        // The format is captured by value because the reader runs after this loop has ended.
        perFormat.push_back({AdFormatName(format), [&main, format](const Json& v, const std::string& p) {
                                 return ReadObject(v, p, FormatFields(main.For(format)));
                             }});
    }
    return ReadObject(*formats, path + ".formats", perFormat);
}

std::string ReadFallback(const Json& json, const std::string& path, FallbackAdBehaviour& fallback) {
    const Json* placements = nullptr;
    std::vector<Field> fields{
        {"mode", Mode(fallback.scripted)},
        {"initLatency", Seconds(fallback.initLatency)},
        {"initError", OptionalNamed<FallbackInitError>(
                          fallback.initError, ParseFallbackInitError,
                          NameList({FallbackInitError::Unknown, FallbackInitError::InternalError,
                                    FallbackInitError::InvalidArgument, FallbackInitError::AdBlockerDetected},
                                   FallbackInitErrorName))},
        {"placements", Later(placements)},
    };
    // The shared keys go straight into placementDefaults, which stays in the result as well as
    // being the start for listed placements.
    std::vector<Field> shareable = PlacementFields(fallback.placementDefaults);
    fields.insert(fields.end(), shareable.begin(), shareable.end());
    if (std::string error = ReadObject(json, path, fields); !error.empty()) return error;
    if (!placements) return "";

    // Each listed placement starts from the shared keys and overrides what it names.
    for (const auto& [id, block] : placements->items()) {
        // Placement ids are free text, so this walks the object directly instead of using
        // ReadObject, which would refuse names it does not know.
        if (id.empty()) return path + ".placements: a placement id cannot be empty";
        // A fresh copy for each id keeps one placement's overrides out of the defaults and out of
        // the next placement.
        FallbackPlacementBehaviour placement = fallback.placementDefaults;
        std::string blockPath = path + ".placements." + id;
        if (std::string error = ReadObject(block, blockPath, PlacementFields(placement)); !error.empty()) return error;
        fallback.placements[id] = placement;
    }
    return "";
}

}  // namespace

std::string AdNetworkSettings::FromJson(const nlohmann::json& json, AdNetworkSettings& out) {
    AdNetworkSettings read;
    const std::string path = "adNetworks";
    std::string error = ReadObject(
        json, path,
        {
            {"main", [&read](const Json& v, const std::string& p) { return ReadMain(v, p, read.main); }},
            {"fallback", [&read](const Json& v, const std::string& p) { return ReadFallback(v, p, read.fallback); }},
        });
    // Replaces the whole of out, so a key missing from the JSON goes back to its default and does
    // not keep what out held before.
    if (error.empty()) out = std::move(read);
    return error;
}

}  // namespace hw
