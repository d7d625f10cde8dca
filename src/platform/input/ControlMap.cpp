/*
 * Holds which keys, gamepad buttons and axis trigger each action, and turns that to and from JSON
 * text kept in the preferences. One constant table names the actions, and fixed name lists decide
 * which inputs are accepted. Edits go through either Remap, which takes an input away from its
 * other owners, or the Swap methods, which also hand the previous owner something in return. Load
 * reads the stored text through Parse, which starts from Defaults and replaces an action's binding
 * only when its saved entry is wholly usable, logging the rest as warnings.
 */
#include "platform/input/ControlMap.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"
#include "platform/core/PrefsStore.h"

namespace hw {

namespace {

// The views point at string literals, so they stay valid for the whole run. An empty gameKey marks
// an action that has none.
struct ActionInfo {
    ControlAction action;
    std::string_view name;
    std::string_view label;
    std::string_view gameKey;
};

// Info indexes this table by the action's numeric value, so the rows must stand in the order of
// the ControlAction values. Actions hands out the same order, which every loop over the actions
// follows.
constexpr std::array<ActionInfo, ControlMap::ActionCount> Infos{{
    {ControlAction::Throttle, "Throttle", "Accelerate", ""},
    {ControlAction::Brake, "Brake", "Brake / reverse", ""},
    {ControlAction::SteerLeft, "SteerLeft", "Steer left", ""},
    {ControlAction::SteerRight, "SteerRight", "Steer right", ""},
    {ControlAction::Handbrake, "Handbrake", "Handbrake", "Space"},
    {ControlAction::CameraView, "CameraView", "Camera view", "C"},
    {ControlAction::Back, "Back", "Back", "Escape"},
    {ControlAction::Pause, "Pause", "Pause", "Pause"},
    {ControlAction::LookBack, "LookBack", "Look back", "Q"},
}};

const ActionInfo& Info(ControlAction a) { return Infos[static_cast<size_t>(a)]; }

// The returned views point into `generated`, which is static so that its strings outlive the call.
// Changing that vector after it is built would leave the views dangling.
std::vector<std::string_view> BuildKeyNames() {
    static const std::vector<std::string> generated = [] {
        std::vector<std::string> v;
        for (char c = 'A'; c <= 'Z'; ++c) v.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) v.emplace_back(1, c);
        for (int i = 1; i <= 12; ++i) v.push_back("F" + std::to_string(i));
        // Appends the character itself; std::to_string would turn '0' into its character code.
        for (char c = '0'; c <= '9'; ++c) v.push_back(std::string("Keypad") + c);
        return v;
    }();
    std::vector<std::string_view> names(generated.begin(), generated.end());
    for (std::string_view n :
         {"Escape",       "Space",        "Return",      "Tab",        "Backspace",   "Up",
          "Down",         "Left",         "Right",       "LeftShift",  "RightShift",  "LeftControl",
          "RightControl", "LeftAlt",      "RightAlt",    "Insert",     "Delete",      "Home",
          "End",          "PageUp",       "PageDown",    "Minus",      "Equals",      "LeftBracket",
          "RightBracket", "Semicolon",    "Quote",       "Comma",      "Period",      "Slash",
          "Backslash",    "BackQuote",    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply",
          "KeypadDivide", "KeypadPeriod", "Pause",       "CapsLock"})
        names.push_back(n);
    return names;
}

template <class List>
bool Contains(const List& list, std::string_view v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// One saved entry, or nothing with `why` when any part of it is unusable.
std::optional<ActionBinding> ReadBinding(const nlohmann::json& entry, std::string& why) {
    if (!entry.is_object()) {
        why = "is not an object";
        return std::nullopt;
    }
    ActionBinding b;
    // Keys and buttons share one loop body, each with its own target list and name check. A field
    // that is absent is no error and leaves its list empty; it does not bring the default back.
    for (auto [field, list, known] : {std::tuple{"keys", &b.keys, &ControlMap::IsKeyName},
                                      std::tuple{"buttons", &b.buttons, &ControlMap::IsButtonName}}) {
        auto it = entry.find(field);
        if (it == entry.end()) continue;
        if (!it->is_array()) {
            why = std::string("has ") + field + " that is not a list";
            return std::nullopt;
        }
        for (const auto& v : *it) {
            // The type test has to come first, because get<std::string>() throws on a value that
            // is not a string. A single bad name rejects the whole entry, including names already
            // read.
            if (!v.is_string() || !known(v.get<std::string>())) {
                why = std::string("has an unknown ") + (field == std::string("keys") ? "key " : "button ") + v.dump();
                return std::nullopt;
            }
            list->push_back(v.get<std::string>());
        }
    }
    // A missing axis and an empty one mean the same: no axis for this action.
    if (auto it = entry.find("axis"); it != entry.end()) {
        if (!it->is_string() || !ControlMap::IsAxisBinding(it->get<std::string>())) {
            why = "has an unknown axis " + it->dump();
            return std::nullopt;
        }
        b.axis = it->get<std::string>();
    }
    return b;
}

}  // namespace

// Filled from the table on the first call and shared afterwards, so callers may keep the
// reference.
const std::array<ControlAction, ControlMap::ActionCount>& ControlMap::Actions() {
    static const std::array<ControlAction, ActionCount> all = [] {
        std::array<ControlAction, ActionCount> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = Infos[i].action;
        return a;
    }();
    return all;
}

std::string_view ControlMap::ActionName(ControlAction action) { return Info(action).name; }
std::string_view ControlMap::ActionLabel(ControlAction action) { return Info(action).label; }
std::string_view ControlMap::GameKey(ControlAction action) { return Info(action).gameKey; }

// The match is exact, including case: "Throttle" is found, "throttle" is not.
std::optional<ControlAction> ControlMap::ActionFromName(std::string_view name) {
    for (const auto& i : Infos)
        if (i.name == name) return i.action;
    return std::nullopt;
}

// Built once on first use. Both the vector and the strings it views live until the program ends.
const std::vector<std::string_view>& ControlMap::KeyNames() {
    static const std::vector<std::string_view> names = BuildKeyNames();
    return names;
}

bool ControlMap::IsKeyName(std::string_view name) { return Contains(KeyNames(), name); }

const std::vector<std::string_view>& ControlMap::ButtonNames() {
    static const std::vector<std::string_view> names{"A",
                                                     "B",
                                                     "X",
                                                     "Y",
                                                     "Back",
                                                     "Guide",
                                                     "Start",
                                                     "LeftStick",
                                                     "RightStick",
                                                     "LeftShoulder",
                                                     "RightShoulder",
                                                     "DPadUp",
                                                     "DPadDown",
                                                     "DPadLeft",
                                                     "DPadRight"};
    return names;
}

bool ControlMap::IsButtonName(std::string_view name) { return Contains(ButtonNames(), name); }

const std::vector<std::string_view>& ControlMap::AxisNames() {
    static const std::vector<std::string_view> names{"LeftX",  "LeftY",       "RightX",
                                                     "RightY", "LeftTrigger", "RightTrigger"};
    return names;
}

// An axis needs its direction: "+LeftX" and "-LeftX" pass, while "LeftX" fails for want of a sign
// and "+" fails because nothing is left to look up. Empty passes as "no axis".
bool ControlMap::IsAxisBinding(std::string_view binding) {
    if (binding.empty()) return true;
    return (binding[0] == '+' || binding[0] == '-') && Contains(AxisNames(), binding.substr(1));
}

// Within these defaults no key, button or axis direction serves two actions. "A" appears both as a
// key for SteerLeft and as a button for Handbrake, which does not clash because the two lists are
// searched separately.
ControlMap ControlMap::Defaults() {
    ControlMap m;
    auto set = [&](ControlAction a, std::vector<std::string> keys, std::vector<std::string> buttons, std::string axis) {
        m.bindings[static_cast<size_t>(a)] = {std::move(keys), std::move(buttons), std::move(axis)};
    };
    set(ControlAction::Throttle, {"W", "Up"}, {}, "+RightTrigger");
    set(ControlAction::Brake, {"S", "Down"}, {}, "+LeftTrigger");
    set(ControlAction::SteerLeft, {"A", "Left"}, {"DPadLeft"}, "-LeftX");
    set(ControlAction::SteerRight, {"D", "Right"}, {"DPadRight"}, "+LeftX");
    set(ControlAction::Handbrake, {"Space"}, {"A"}, "");
    set(ControlAction::CameraView, {"C"}, {"Y"}, "");
    set(ControlAction::Back, {"Escape"}, {"B"}, "");
    set(ControlAction::Pause, {"P", "Pause"}, {"Start"}, "");
    set(ControlAction::LookBack, {"Q"}, {"RightStick"}, "");
    return m;
}

const ActionBinding& ControlMap::Binding(ControlAction action) const { return bindings[static_cast<size_t>(action)]; }

// Stores the binding as given, with no check of its names and no removal of them from other
// actions. Parse passes it only what ReadBinding has accepted.
void ControlMap::SetBinding(ControlAction action, ActionBinding binding) {
    bindings[static_cast<size_t>(action)] = std::move(binding);
}

// The key replaces the action's whole list and leaves every other action, which may end up with no
// key. From the defaults, giving "W" to Handbrake leaves Throttle with "Up" and Handbrake with "W"
// alone, so "Space" is free. An unknown name changes nothing.
bool ControlMap::Remap(ControlAction action, std::string_view key) {
    if (!IsKeyName(key)) return false;
    for (auto& b : bindings) std::erase(b.keys, key);
    bindings[static_cast<size_t>(action)].keys = {std::string(key)};
    return true;
}

void ControlMap::ResetToDefaults() { *this = Defaults(); }

namespace {

// The action other than `except` whose list has `name`.
std::optional<ControlAction> OwnerIn(const std::array<ActionBinding, ControlMap::ActionCount>& bindings,
                                     std::vector<std::string> ActionBinding::*list, std::string_view name,
                                     ControlAction except) {
    // Returns the first match in table order. Saved controls may list one name under several
    // actions, so there can be further owners behind it.
    for (ControlAction a : ControlMap::Actions())
        if (a != except && Contains(bindings[static_cast<size_t>(a)].*list, name)) return a;
    return std::nullopt;
}

// Gives `name` to `action` alone; the owner it had, if any, gets `action`'s first entry in its place.
std::string Trade(std::array<ActionBinding, ControlMap::ActionCount>& bindings,
                  std::vector<std::string> ActionBinding::*list, ControlAction action, std::string_view name) {
    // The owner and the name's position in its list must be found before the erase below, which
    // removes the evidence of both.
    auto owner = OwnerIn(bindings, list, name, action);
    std::vector<std::string>& mine = bindings[static_cast<size_t>(action)].*list;
    // A copy, since `mine` is overwritten before the entry is handed over.
    std::string given = mine.empty() ? std::string() : mine.front();
    // An action that already has `name` in front has nothing else to offer, so the trade becomes a
    // plain take.
    if (given == name) given.clear();
    size_t place = 0;
    if (owner) {
        const auto& theirs = bindings[static_cast<size_t>(*owner)].*list;
        place = static_cast<size_t>(std::find(theirs.begin(), theirs.end(), name) - theirs.begin());
    }
    // Runs over all actions, not just the owner found, so afterwards `name` belongs to `action`
    // alone even if several had it.
    for (auto& b : bindings) std::erase(b.*list, name);
    // Only the first of the action's old entries is passed on; any further ones are dropped.
    mine = {std::string(name)};
    if (!owner || given.empty()) return {};
    // From the defaults, trading "Down" to Throttle finds Brake as owner with place 1 and gives
    // away "W". Brake becomes "S", "W", Throttle keeps only "Down", "Up" is unbound, and "W" is
    // returned.
    std::vector<std::string>& theirs = bindings[static_cast<size_t>(*owner)].*list;
    // The owner may already have this entry when both actions shared it, and it should not be
    // listed twice.
    if (!Contains(theirs, given))
        theirs.insert(theirs.begin() + static_cast<std::ptrdiff_t>(std::min(place, theirs.size())), given);
    return given;
}

}  // namespace

// Leaving out `except` keeps an action's own key from being reported as a conflict with itself.
std::optional<ControlAction> ControlMap::KeyOwner(std::string_view key, ControlAction except) const {
    return OwnerIn(bindings, &ActionBinding::keys, key, except);
}

std::optional<ControlAction> ControlMap::ButtonOwner(std::string_view button, ControlAction except) const {
    return OwnerIn(bindings, &ActionBinding::buttons, button, except);
}

// Works as Remap does, on the button lists. The axis is left alone, so SteerLeft still answers to
// "-LeftX" after its button changes.
bool ControlMap::RemapButton(ControlAction action, std::string_view button) {
    if (!IsButtonName(button)) return false;
    for (auto& b : bindings) std::erase(b.buttons, button);
    bindings[static_cast<size_t>(action)].buttons = {std::string(button)};
    return true;
}

// Returns the key the previous owner received. An empty result covers both an unknown key, where
// nothing changed, and a change that handed nothing over.
std::string ControlMap::SwapKey(ControlAction action, std::string_view key) {
    if (!IsKeyName(key)) return {};
    return Trade(bindings, &ActionBinding::keys, action, key);
}

// Throttle has no button by default, so giving it "A" hands nothing back: Handbrake is left
// without a button and the result is empty.
std::string ControlMap::SwapButton(ControlAction action, std::string_view button) {
    if (!IsButtonName(button)) return {};
    return Trade(bindings, &ActionBinding::buttons, action, button);
}

// Takes button names and signed axis bindings alike. The sign picks the wording, and on the Y axes
// plus means down.
std::string ControlMap::PadName(std::string_view name) {
    static const std::pair<std::string_view, std::string_view> names[] = {{"DPadUp", "D-pad up"},
                                                                          {"DPadDown", "D-pad down"},
                                                                          {"DPadLeft", "D-pad left"},
                                                                          {"DPadRight", "D-pad right"},
                                                                          {"LeftShoulder", "LB"},
                                                                          {"RightShoulder", "RB"},
                                                                          {"LeftStick", "Left stick press"},
                                                                          {"RightStick", "Right stick press"},
                                                                          {"+LeftX", "Left stick right"},
                                                                          {"-LeftX", "Left stick left"},
                                                                          {"+LeftY", "Left stick down"},
                                                                          {"-LeftY", "Left stick up"},
                                                                          {"+RightX", "Right stick right"},
                                                                          {"-RightX", "Right stick left"},
                                                                          {"+RightY", "Right stick down"},
                                                                          {"-RightY", "Right stick up"},
                                                                          {"+LeftTrigger", "LT"},
                                                                          {"+RightTrigger", "RT"},
                                                                          {"-LeftTrigger", "LT released"},
                                                                          {"-RightTrigger", "RT released"}};
    for (auto [from, to] : names)
        if (from == name) return std::string(to);
    // Names without a row, such as "A" or "Start", are shown as they are.
    return std::string(name);
}

// Lists the buttons first and the axis last: the default SteerLeft reads "D-pad left / Left stick
// left". An action with neither gives "-".
std::string ControlMap::PadText(ControlAction action) const {
    const ActionBinding& b = Binding(action);
    std::string out;
    for (const auto& button : b.buttons) out += (out.empty() ? "" : " / ") + PadName(button);
    if (!b.axis.empty()) out += (out.empty() ? "" : " / ") + PadName(b.axis);
    return out.empty() ? "-" : out;
}

bool ControlMap::HasKey(ControlAction action, std::string_view key) const {
    return Contains(Binding(action).keys, key);
}

bool ControlMap::HasButton(ControlAction action, std::string_view button) const {
    return Contains(Binding(action).buttons, button);
}

// Shows the stored key names unchanged, so the default Throttle reads "W / Up".
std::string ControlMap::KeysText(ControlAction action) const {
    const auto& keys = Binding(action).keys;
    if (keys.empty()) return "-";
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : " / ") + k;
    return out;
}

std::string ControlMap::Serialize() const {
    nlohmann::json doc = nlohmann::json::object();
    for (ControlAction a : Actions()) {
        const ActionBinding& b = Binding(a);
        // Each inner pair starts with a string, so the JSON library builds an object from the
        // list. Default Throttle becomes {"axis":"+RightTrigger","buttons":[],"keys":["W","Up"]}.
        // Empty lists are written too, because Parse reports an action that is missing and gives
        // it its default.
        doc[std::string(ActionName(a))] = {{"keys", b.keys}, {"buttons", b.buttons}, {"axis", b.axis}};
    }
    return doc.dump();
}

// Always returns a complete map: whatever cannot be used adds a line to `problems` and leaves that
// action at its default.
ControlMap ControlMap::Parse(std::string_view text, std::vector<std::string>& problems) {
    ControlMap m = Defaults();
    nlohmann::json doc;
    try {
        doc = JsonFile::Parse(text, "the saved controls");
    } catch (const SceneLoadError&) {
        doc = nlohmann::json();  // read below as not an object
    }
    // Text that does not parse and valid JSON of another kind, such as a list, both end here with
    // one message.
    if (!doc.is_object()) {
        problems.push_back("the saved controls are not readable; every control is at its default");
        return m;
    }
    // Unknown names are only reported; the known actions beside them are still read.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (!ActionFromName(it.key()))
            problems.push_back("the saved controls name an unknown action \"" + it.key() + "\"");
    for (ControlAction a : Actions()) {
        std::string name(ActionName(a));
        auto it = doc.find(name);
        if (it == doc.end()) {
            problems.push_back("the saved controls have no " + name + "; it keeps its default");
            continue;
        }
        std::string why;
        // ReadBinding gives a whole binding or none, so saved and default inputs never mix within
        // one action.
        if (auto b = ReadBinding(*it, why))
            m.SetBinding(a, std::move(*b));
        else
            problems.push_back("the saved " + name + " " + why + "; it keeps its default");
    }
    return m;
}

// With nothing saved yet the defaults come back without a warning. Otherwise each problem becomes
// one warning, and loading carries on with what could be read.
ControlMap ControlMap::Load(const PrefsStore& prefs, Log& log) {
    if (!prefs.HasKey(PrefsKey)) return Defaults();
    std::vector<std::string> problems;
    ControlMap m = Parse(prefs.GetString(PrefsKey), problems);
    for (const auto& p : problems) log.Warn("ControlMap: " + p);
    return m;
}

void ControlMap::Save(PrefsStore& prefs) const { prefs.SetString(PrefsKey, Serialize()); }

}  // namespace hw
