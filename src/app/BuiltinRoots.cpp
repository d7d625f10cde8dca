/*
 * Resolves `root.field` names from scripts to live engine state through one static table, whose
 * rows pair the two names with a getter and an optional setter. Read and Write find the row and
 * call its function on the engine passed in, so no value is cached between calls. Settings is the
 * exception: it has no rows, and its reads go to the JSON configuration document. A setter reports
 * an unsuitable value by returning false, and Write turns that, like an unknown or read-only name,
 * into a ScriptError.
 */
#include "app/BuiltinRoots.h"

#include <functional>

#include "app/ScriptError.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/system/SystemServices.h"

namespace hw {

namespace {

using Getter = std::function<Value(Engine&)>;
// Returns false when the value does not fit the field.
using Setter = std::function<bool(Engine&, const Value&)>;

// One row of the table. The names are string literals, so the raw pointers stay valid for the
// whole run.
struct RootField {
    const char* root;
    const char* field;
    Getter get;
    // Left as `{}` in a row, this is an empty std::function, which tests false; Write relies on
    // that to refuse the assignment before calling it.
    Setter set;  // empty: read-only
};

// Writes `out` only on success, so a refused value leaves the engine's field as it was. It checks
// the type and not the range; a field with a bound, such as timeScale, converts into a local
// first.
bool SetFloat(float& out, const Value& v) {
    if (!v.IsNumber()) return false;
    out = static_cast<float>(v.Number());
    return true;
}
bool SetBool(bool& out, const Value& v) {
    if (!v.Is<bool>()) return false;
    out = v.As<bool>();
    return true;
}

// Converts by the JSON type, recursing into arrays, so [1, [2.5]] becomes a list holding an int
// and another list.
Value FromJson(const nlohmann::json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    // Must come before the is_number test, which is true for integers too: 3 stays an int, while
    // 3.0 falls through and becomes a double.
    if (j.is_number_integer()) return Value(j.get<int>());
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        auto list = std::make_shared<Value::List>();
        for (const auto& e : j) list->push_back(FromJson(e));
        return Value(list);
    }
    // Tested before the dump below, which would otherwise turn a null into the text "null".
    if (j.is_null()) return Value{};
    return Value(j.dump());  // a nested object reads as its JSON text
}

const std::vector<RootField>& Table() {
    // Built once, on the first call, and never changed afterwards, so the row pointers that Find
    // hands out stay valid. The lambdas capture nothing and take the engine as an argument, so the
    // same table serves whichever engine is passed.
    static const std::vector<RootField> table = {
        {"Time", "time", [](Engine& e) { return Value(e.time.time); }, {}},
        {"Time", "unscaledTime", [](Engine& e) { return Value(e.time.unscaledTime); }, {}},
        {"Time", "deltaTime", [](Engine& e) { return Value(e.time.deltaTime); }, {}},
        {"Time", "unscaledDeltaTime", [](Engine& e) { return Value(e.time.unscaledDeltaTime); }, {}},
        {"Time", "timeScale", [](Engine& e) { return Value(static_cast<float>(e.time.timeScale)); },
         [](Engine& e, const Value& v) {
             // Converted into a local so that a negative scale is refused before the clock is
             // touched. Zero is accepted.
             float scale = 0;
             if (!SetFloat(scale, v) || scale < 0) return false;
             e.time.timeScale = scale;
             return true;
         }},
        {"Time", "fixedDeltaTime", [](Engine& e) { return Value(e.time.fixedDeltaTime); }, {}},
        {"Time", "frameCount", [](Engine& e) { return Value(static_cast<int>(e.time.frameCount)); }, {}},

        {"RenderSettings", "skybox",
         [](Engine& e) {
             // The cast to `const Asset*` picks the pointer type that the setter below tests for,
             // so a skybox read by a script can be assigned back.
             return e.renderSettings.skybox ? Value(static_cast<const Asset*>(e.renderSettings.skybox)) : Value{};
         },
         [](Engine& e, const Value& v) {
             // Null is a valid value here and clears the skybox; it is handled first because a
             // null `m` further down means refusal.
             if (v.IsNull()) {
                 e.renderSettings.skybox = nullptr;
                 return true;
             }
             Material* m = nullptr;
             // The value may hold any kind of asset, and dynamic_cast yields null for one that is
             // not a Material. The const_cast is needed because Value carries assets as const
             // pointers while the settings take a mutable one.
             if (v.Is<const Asset*>()) m = dynamic_cast<Material*>(const_cast<Asset*>(v.As<const Asset*>()));
             // A string is taken as the name of a material to look up.
             if (v.Is<std::string>()) m = e.assets.Find<Material>(v.As<std::string>());
             if (!m) return false;
             e.renderSettings.skybox = m;
             return true;
         }},
        {"RenderSettings", "qualityLevel", [](Engine& e) { return Value(e.renderSettings.qualityLevel); },
         [](Engine& e, const Value& v) {
             // Out of range is refused, not clamped: a script asking for level 9 has a bug.
             if (!v.Is<int>() || v.As<int>() < 0 || v.As<int>() >= RenderSettings::QualityLevelCount) return false;
             // Goes through the method instead of assigning qualityLevel directly. The test above
             // wants a real int, so a double such as 2.0 is refused.
             e.renderSettings.SetQualityLevel(v.As<int>());
             return true;
         }},
        {"RenderSettings", "shadowQuality", [](Engine& e) { return Value(e.renderSettings.shadowQuality()); }, {}},
        {"RenderSettings", "fog", [](Engine& e) { return Value(e.renderSettings.fog); },
         [](Engine& e, const Value& v) { return SetBool(e.renderSettings.fog, v); }},
        {"RenderSettings", "fogDensity", [](Engine& e) { return Value(e.renderSettings.fogDensity); },
         [](Engine& e, const Value& v) { return SetFloat(e.renderSettings.fogDensity, v); }},
        {"RenderSettings", "fogColor", [](Engine& e) { return Value(e.renderSettings.fogColor); }, {}},
        {"RenderSettings", "ambient", [](Engine& e) { return Value(e.renderSettings.ambient); }, {}},

        {"Audio", "paused", [](Engine& e) { return Value(e.audio.paused); },
         [](Engine& e, const Value& v) { return SetBool(e.audio.paused, v); }},
        {"Audio", "musicVolume", [](Engine& e) { return Value(e.audio.musicVolume); },
         [](Engine& e, const Value& v) { return SetFloat(e.audio.musicVolume, v); }},
        {"Audio", "effectsVolume", [](Engine& e) { return Value(e.audio.effectsVolume); },
         [](Engine& e, const Value& v) { return SetFloat(e.audio.effectsVolume, v); }},

        {"System",
         "openedUrls",
         [](Engine& e) {
             // A new list is filled on each read, so a script that alters its list does not alter
             // the engine's record.
             auto list = std::make_shared<Value::List>();
             for (const auto& u : e.system.OpenedUrls()) list->push_back(Value(u));
             return Value(list);
         },
         {}},
        // The newest address handed to the browser; "" before the first.
        {"System",
         "lastOpenedUrl",
         [](Engine& e) { return Value(e.system.OpenedUrls().empty() ? std::string() : e.system.OpenedUrls().back()); },
         {}},
        {"System", "applicationId", [](Engine& e) { return Value(e.system.applicationId); }, {}},
        {"System", "quitRequested", [](Engine& e) { return Value(e.system.QuitRequested()); }, {}},
        {"System", "keepScreenAwake", [](Engine& e) { return Value(e.system.keepScreenAwake); }, {}},

        {"Scene",
         "name",
         [](Engine& e) { return e.scenes().ActiveScene() ? Value(e.scenes().ActiveScene()->name) : Value{}; },
         {}},
        {"Scene",
         "buildIndex",
         [](Engine& e) { return Value(e.scenes().ActiveScene() ? e.scenes().ActiveScene()->buildIndex : -1); },
         {}},
        {"Scene", "loading", [](Engine& e) { return Value(e.scenes().HasPending()); }, {}},

        {"Input", "throttle", [](Engine& e) { return Value(e.input.driving.throttle); },
         [](Engine& e, const Value& v) { return SetFloat(e.input.driving.throttle, v); }},
        {"Input", "brake", [](Engine& e) { return Value(e.input.driving.brake); },
         [](Engine& e, const Value& v) { return SetFloat(e.input.driving.brake, v); }},
        {"Input", "steer", [](Engine& e) { return Value(e.input.driving.steer); },
         [](Engine& e, const Value& v) { return SetFloat(e.input.driving.steer, v); }},
        {"Input", "handbrake", [](Engine& e) { return Value(e.input.driving.handbrake); },
         [](Engine& e, const Value& v) { return SetFloat(e.input.driving.handbrake, v); }},
        {"Input", "touchCount", [](Engine& e) { return Value(e.input.touchCount()); }, {}},
    };
    return table;
}

// A linear search for an exact, case-sensitive match of both names; null when there is none.
const RootField* Find(std::string_view root, std::string_view field) {
    for (const auto& f : Table())
        if (root == f.root && field == f.field) return &f;
    return nullptr;
}

// Joins the field names for error messages: "Audio" gives "paused, musicVolume, effectsVolume". A
// root without rows gives an empty string.
std::string Known(std::string_view root) {
    std::string s;
    for (const auto& f : BuiltinRoots::Fields(root)) s += (s.empty() ? "" : ", ") + f;
    return s;
}

}  // namespace

bool BuiltinRoots::Has(std::string_view root) {
    // Settings has no rows, so the search below would miss it.
    if (root == "Settings") return true;
    for (const auto& f : Table())
        if (root == f.root) return true;
    return false;
}

bool BuiltinRoots::Serves(std::string_view root, std::string_view field) {
    // For Settings this is true whatever the field, even for a key the document lacks; Read is
    // what throws for that one.
    return root == "Settings" || Find(root, field) != nullptr;
}

Value BuiltinRoots::Record(Engine& engine, std::string_view root) {
    // The record is offered only when the type registry knows RenderSettings. It points at the
    // engine's own settings, not a copy, so it must not outlive the engine.
    if (root == "RenderSettings" && engine.types.Find(std::type_index(typeid(RenderSettings))))
        return Value(RecordRef{&engine.renderSettings, &typeid(RenderSettings)});
    return Value{};
}

// Names come in table order. Settings gives an empty list, because its keys live in the document.
std::vector<std::string> BuiltinRoots::Fields(std::string_view root) {
    std::vector<std::string> out;
    for (const auto& f : Table())
        if (root == f.root) out.emplace_back(f.field);
    return out;
}

Value BuiltinRoots::Read(Engine& engine, std::string_view root, std::string_view field) {
    if (root == "Settings") {
        // By the file's own key names, so a script reads any key, the ad manager's blocks too.
        const nlohmann::json& doc = engine.config.document;
        // Looks at top-level keys only; a nested block is fetched whole, as text, through
        // FromJson.
        auto it = doc.find(std::string(field));
        if (it == doc.end()) throw ScriptError("the settings have no key '" + std::string(field) + "'");
        return FromJson(*it);
    }
    const RootField* f = Find(root, field);
    if (!f)
        throw ScriptError(std::string(root) + " has no field '" + std::string(field) + "' (it has " + Known(root) +
                          ")");
    return f->get(engine);
}

void BuiltinRoots::Write(Engine& engine, std::string_view root, std::string_view field, const Value& value) {
    // Built up front because three of the errors below quote the full name.
    const std::string name = std::string(root) + "." + std::string(field);
    if (root == "Settings") throw ScriptError(name + " is read-only");
    const RootField* f = Find(root, field);
    // Checked before the setter is examined, so a misspelt field is reported as unknown, with the
    // valid names, and not as read-only.
    if (!f)
        throw ScriptError(std::string(root) + " has no field '" + std::string(field) + "' (it has " + Known(root) +
                          ")");
    if (!f->set) throw ScriptError(name + " is read-only");
    // The setters test the value before they store it, so after this error the engine's field
    // still has its old value.
    if (!f->set(engine, value)) throw ScriptError(name + " cannot take the value " + value.ToString());
}

}  // namespace hw
