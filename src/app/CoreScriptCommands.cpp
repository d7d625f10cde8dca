/*
 * Carries out the basic commands of scenario scripts and registers them under their words. Each
 * handler receives the runner, which gives access to the game, the engine and the output, and one
 * split line whose words it takes by position, relying on the counts registered at the end. A
 * handler reports failure by throwing ScriptError with a text for the script's author. Load,
 * click, key and hold run frames themselves so their effect is in place for the next line, while
 * set, pref, call and expect act between frames. All the expect forms that take an operator share
 * one check, so their failures read alike.
 */
#include "app/CoreScriptCommands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Game.h"
#include "app/ScriptCommandTable.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "app/ScriptValue.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace hw {

namespace {

// Stands for an open upper count: call has it because the operation's own arity decides, pref
// because its fallback only reports an error.
constexpr size_t Any = ScriptCommand::AnyCount;

// How a value reads in prints and failure messages: strings in quotes, so "3" and 3 differ.
std::string Show(const Value& v) {
    if (v.Is<std::string>()) return "\"" + v.As<std::string>() + "\"";
    return v.ToString();
}

// Quotes text as Show does, but takes the store's own variant: the int 3 prints as 3, the text 3
// as "3".
std::string ShowPref(const PrefValue& p) {
    if (std::holds_alternative<int>(p)) return std::to_string(std::get<int>(p));
    return "\"" + std::get<std::string>(p) + "\"";
}

// A pref as a value: an int, a string, or null when the key is absent.
Value ReadPref(const PrefsStore& prefs, const std::string& key) {
    if (!prefs.HasKey(key)) return Value{};
    // The listing carries each value with its stored type, so an int stays an int and a text stays
    // a text without the caller naming the type.
    for (const auto& [k, v] : prefs.All())
        if (k == key) return std::holds_alternative<int>(v) ? Value(std::get<int>(v)) : Value(std::get<std::string>(v));
    return Value{};
}

ScriptValue::Op ParseOp(const ScriptWord& w) {
    auto op = ScriptValue::ParseOp(w.text);
    // A quoted word is text even if it spells an operator, so "==" in quotes is refused here.
    if (!op || w.quoted) throw ScriptError("'" + w.text + "' is not a comparison (==, !=, <, <=, >, >=)");
    return *op;
}

// Throws the failure of `what OP expected` with both sides; `nullText` is how a null reads
// (a pref that is not stored reads as absent).
void Check(const std::string& what, const Value& actual, ScriptValue::Op op, const Value& expected,
           const std::string& expectedText, const char* nullText = "null") {
    if (ScriptValue::Holds(actual, op, expected)) return;
    std::string shown = Show(expected);
    // When the expected side was written as something other than its value, such as a path, both
    // are shown: B.y holding 5 reads as B.y = 5, while a plain 5 stays 5. The test against
    // ToString keeps a quoted word from being shown twice.
    if (expectedText != shown && expectedText != expected.ToString()) shown = expectedText + " = " + shown;
    throw ScriptError("expected: " + what + " " + ScriptValue::OpText(op) + " " + shown + "\nactual:   " + what +
                      " = " + (actual.IsNull() ? std::string(nullText) : Show(actual)));
}

void Wait(ScriptRunner& r, const ScriptLine& line) {
    double seconds = r.Seconds(line.arg(0), "the seconds to wait");
    // Frames at the fixed step, whatever the time scale: a paused game still waits.
    r.Frames(ScriptRunner::FramesFor(seconds));
}

void FramesCmd(ScriptRunner& r, const ScriptLine& line) {
    // Only a literal counts here, so a path to a number is refused. The type is tested before the
    // range because As<int> is meaningful only for an int.
    auto v = ScriptValue::Literal(line.arg(0));
    if (!v || !v->Is<int>() || v->As<int>() < 0 || v->As<int>() > ScriptRunner::MaxFrames)
        throw ScriptError("frames takes a whole number from 0 to " + std::to_string(ScriptRunner::MaxFrames) +
                          " (a day of game time), got '" + line.arg(0).text + "'");
    r.Frames(v->As<int>());
}

void Load(ScriptRunner& r, const ScriptLine& line) {
    SceneManager& scenes = r.engine().scenes();
    const ScriptWord& w = line.arg(0);
    auto v = ScriptValue::Literal(w);
    // A whole number is always taken as an index into the scene table, so a scene whose name is a
    // number cannot be reached by that name.
    bool requested = v && v->Is<int>() ? scenes.LoadScene(v->As<int>()) : scenes.LoadScene(w.text);
    if (!requested) {
        std::string known;
        // Builds the list for the message, for example 0 Splash, 1 MainMenu, 2 GamePlay.
        for (size_t i = 0; i < scenes.Table().size(); ++i)
            known += (i ? ", " : "") + std::to_string(i) + " " + scenes.Table()[i].name;
        throw ScriptError("no scene '" + w.text + "' in the scene table (" + known + ")");
    }
    // The load takes effect at the start of the next frame, as a load from the game does.
    scenes.lastError.clear();
    r.Frames(1);
    // The error was emptied before the frame ran, so any text here comes from that frame and not
    // from an earlier load.
    if (!scenes.lastError.empty()) throw ScriptError("the scene did not load: " + scenes.lastError);
}

void Call(ScriptRunner& r, const ScriptLine& line) {
    const std::string& target = line.arg(0).text;
    PathResolver paths = r.paths();
    // Splits at the last colon, so the object part may hold colons itself: Menu/Play:Button.Click
    // gives the object Menu/Play and the member Button.Click. With no colon, or nothing before it,
    // the component is looked up by type alone.
    size_t colon = target.rfind(':');
    std::string objectSpec = colon == std::string::npos ? "" : target.substr(0, colon);
    std::string member = colon == std::string::npos ? target : target.substr(colon + 1);
    size_t dot = member.find('.');
    // Refuses a missing dot, an empty type (.Click) and an empty operation (Button.). The first
    // dot divides, so any later dot belongs to the operation's name.
    if (dot == std::string::npos || dot == 0 || dot + 1 == member.size())
        throw ScriptError("call needs TYPE.OPERATION or OBJECT:TYPE.OPERATION, got '" + target + "'");
    std::string typeName = member.substr(0, dot), opName = member.substr(dot + 1);

    // The type is checked before the object, so a misspelt type is reported as such and not as a
    // missing component.
    const TypeInfo* type = r.engine().types.Find(typeName);
    if (!type) throw ScriptError("unknown type '" + typeName + "'");
    Component* c = nullptr;
    if (!objectSpec.empty()) {
        SceneObject* o = paths.FindObject(objectSpec);
        if (!o) throw ScriptError("no object '" + objectSpec + "'");
        c = o->GetComponentByTypeName(typeName);
        if (!c) throw ScriptError("object '" + objectSpec + "' has no " + typeName + " component");
    } else {
        c = paths.FindComponent(typeName);
        if (!c)
            throw ScriptError("no " + typeName + " now: no class-wide instance and no active component of that type");
    }
    // The component may report a more specific type than the one named in the script; its own type
    // is searched for the operation, and the named one serves when it reports none.
    const TypeInfo* actual = c->ReflectedType() ? c->ReflectedType() : type;
    const OpInfo* op = actual->FindOp(opName);
    if (!op) {
        std::string known;
        for (const auto& o : actual->ops) known += (known.empty() ? "" : ", ") + o.name;
        throw ScriptError(actual->name + " has no operation '" + opName +
                          "' (operations: " + (known.empty() ? "none" : known) + ")");
    }
    // Word 0 is the target, so arguments start at 1. All are resolved before the count is
    // compared, so an unreadable argument is reported ahead of a wrong count.
    std::vector<Value> args;
    for (size_t i = 1; i < line.argCount(); ++i) args.push_back(r.Operand(line.arg(i)));
    if (static_cast<int>(args.size()) != op->arity)
        throw ScriptError(actual->name + "." + opName + " takes " + std::to_string(op->arity) + " argument(s), got " +
                          std::to_string(args.size()));
    Value result;
    try {
        result = op->invoke(*c, args);
    } catch (const std::exception& e) {
        // A wrong argument, or a wrong call name inside the operation (strict calls).
        throw ScriptError(actual->name + "." + opName + ": " + e.what());
    }
    // A null result prints nothing, which is how an operation without a return value stays silent.
    if (!result.IsNull()) r.out() << actual->name << "." << opName << " -> " << Show(result) << "\n";
}

void Click(ScriptRunner& r, const ScriptLine& line) {
    const std::string& objectPath = line.arg(0).text;
    SceneObject* o = r.paths().FindObject(objectPath);
    if (!o) throw ScriptError("no object '" + objectPath + "'");
    Button* b = o->GetComponent<Button>();
    if (!b) throw ScriptError("object '" + objectPath + "' has no Button");
    // The button itself refuses clicks while it is inactive or not interactable, as for a player.
    r.engine().input.lastDevice = InputDevice::Pointer;
    b->Click();
    // Whatever the click asked for at the next frame, such as a scene load, has begun before the
    // next script line runs.
    r.Frames(1);
}

// A key as the keyboard gives it: the player's last device, a menu move for the arrows and Enter.
void PressAsKeyboard(Input& input, const std::string& key) {
    input.lastDevice = InputDevice::Keyboard;
    // While the input is capturing, the menu move is held back and only the key press goes
    // through, so an arrow being captured does not also move the selection.
    if (auto move = MenuNavigation::ForKey(key); move && !input.capturing()) input.Navigate(*move);
    input.PressKey(key);
}

void Key(ScriptRunner& r, const ScriptLine& line) {
    Input& input = r.engine().input;
    PressAsKeyboard(input, line.arg(0).text);
    // The frame must lie between press and release, or no frame would see the key down.
    r.Frames(1);
    input.ReleaseKey(line.arg(0).text);
}

void Hold(ScriptRunner& r, const ScriptLine& line) {
    // The duration is read before the key goes down, so a bad number fails with no key left
    // pressed.
    double seconds = r.Seconds(line.arg(1), "the seconds to hold the key");
    Input& input = r.engine().input;
    PressAsKeyboard(input, line.arg(0).text);
    // At least one frame runs, so hold KEY 0 acts like key.
    r.Frames(std::max(1L, ScriptRunner::FramesFor(seconds)));
    r.engine().input.ReleaseKey(line.arg(0).text);
}

// Headless there is no frame to take: the window run puts its own handler here.
void Screenshot(ScriptRunner&, const ScriptLine&) {
    throw ScriptError(
        "screenshot needs the game window: run the script without --headless (xvfb-run -a haulway --script FILE)");
}

void Set(ScriptRunner& r, const ScriptLine& line) {
    // The value is resolved first and may be a path, so one field can be copied into another.
    Value v = r.Operand(line.arg(1));
    r.paths().Write(line.arg(0).text, v);
}

void PrefSet(ScriptRunner& r, const ScriptLine& line) {
    PrefsStore& prefs = r.engine().prefs;
    const ScriptWord& key = line.arg(1);
    const ScriptWord& w = line.arg(2);
    // The quotes choose the stored type: "3" is saved as text, a bare 3 as an int.
    if (w.quoted) {
        prefs.SetString(key.text, w.text);
        return;
    }
    // Takes literals only, so a path is not looked up here, and a fraction or a bare word is
    // refused.
    auto v = ScriptValue::Literal(w);
    if (!v || !v->Is<int>()) throw ScriptError("a pref holds an int or a \"string\", got '" + w.text + "'");
    prefs.SetInt(key.text, v->As<int>());
}

void PrefDel(ScriptRunner& r, const ScriptLine& line) { r.engine().prefs.DeleteKey(line.arg(1).text); }

void PrefOther(ScriptRunner&, const ScriptLine& line) {
    throw ScriptError("pref takes set or del, got '" + line.arg(0).text + "'");
}

void Expect(ScriptRunner& r, const ScriptLine& line) {
    // The operator is parsed before the field is read, so a malformed line is reported ahead of a
    // bad path.
    ScriptValue::Op op = ParseOp(line.arg(1));
    Value actual = r.paths().Read(line.arg(0).text);
    Check(line.arg(0).text, actual, op, r.Operand(line.arg(2)), line.arg(2).text);
}

void ExpectPref(ScriptRunner& r, const ScriptLine& line) {
    const std::string& key = line.arg(1).text;
    // An absent key goes on as null, and the comparison itself decides whether that holds.
    Value actual = ReadPref(r.engine().prefs, key);
    Check("pref " + key, actual, ParseOp(line.arg(2)), r.Operand(line.arg(3)), line.arg(3).text, "absent");
}

void ExpectActive(ScriptRunner& r, const ScriptLine& line) {
    auto want = ScriptValue::Literal(line.arg(2));
    if (!want || !want->Is<bool>()) throw ScriptError("expect active OBJECT takes true or false");
    SceneObject* o = r.paths().FindObject(line.arg(1).text);
    // A missing object counts as inactive, so expecting false passes for it; only the failure text
    // tells the two apart.
    bool is = o && o->activeInHierarchy();
    if (is != want->As<bool>())
        throw ScriptError("expected: " + line.arg(1).text + " active " + (want->As<bool>() ? "true" : "false") +
                          "\nactual:   " + (o ? (is ? "active" : "inactive") : "no such object"));
}

void ExpectScene(ScriptRunner& r, const ScriptLine& line) {
    Scene* s = r.engine().scenes().ActiveScene();
    std::string actual = s ? s->name : "(none)";
    auto index = ScriptValue::Literal(line.arg(1));
    // A whole number is compared with the build index and needs an active scene; any other word is
    // compared with the name, which is (none) when no scene is active.
    bool holds = index && index->Is<int>() ? s && s->buildIndex == index->As<int>() : actual == line.arg(1).text;
    if (!holds)
        throw ScriptError("expected: scene " + line.arg(1).text + "\nactual:   scene " + actual +
                          (s ? " (index " + std::to_string(s->buildIndex) + ")" : ""));
}

void ExpectLog(ScriptRunner& r, const ScriptLine& line) {
    if (!r.game().log().Contains(line.arg(1).text))
        throw ScriptError("expected: a log line containing \"" + line.arg(1).text +
                          "\"\nactual:   none since the script began");
}

void Print(ScriptRunner& r, const ScriptLine& line) {
    // Quotes decide again: a quoted word is echoed as it stands, even if it spells a path, and a
    // bare one is read as a field.
    if (line.arg(0).quoted) {
        r.out() << line.arg(0).text << "\n";  // a note in the output
        return;
    }
    r.out() << line.arg(0).text << " = " << Show(r.paths().Read(line.arg(0).text)) << "\n";
}

void PrintPref(ScriptRunner& r, const ScriptLine& line) {
    const std::string& key = line.arg(1).text;
    Value v = ReadPref(r.engine().prefs, key);
    r.out() << "pref " << key << " = " << (v.IsNull() ? std::string("absent") : Show(v)) << "\n";
}

void Dump(ScriptRunner& r, const ScriptLine& line) {
    if (line.arg(0).text != "prefs") throw ScriptError("usage: dump prefs");
    auto all = r.engine().prefs.All();
    r.out() << "prefs (" << all.size() << " keys)\n";
    for (const auto& [key, value] : all) r.out() << "  " << key << " = " << ShowPref(value) << "\n";
}

// Destroys the engine and builds a new one, so no reference to the engine, its input or its prefs
// may be kept across this call.
void Restart(ScriptRunner& r, const ScriptLine&) { r.game().Restart(); }

}  // namespace

// The two numbers are the fewest and most words after the command, and a form's own word counts:
// pref set KEY VALUE has 3, with set as word 0 and KEY as word 1. Handlers index by these
// positions, so change a count and its handler together.
void AddCoreScriptCommands(ScriptCommandTable& table) {
    table.Add("wait", {"wait SECONDS", 1, 1, Wait});
    table.Add("frames", {"frames N", 1, 1, FramesCmd});
    table.Add("load", {"load NAME|INDEX", 1, 1, Load});
    table.Add("call", {"call [OBJECT:]TYPE.OPERATION [ARG ...]", 1, Any, Call});
    table.Add("click", {"click OBJECT", 1, 1, Click});
    table.Add("key", {"key NAME", 1, 1, Key});
    table.Add("hold", {"hold KEY SECONDS", 2, 2, Hold});
    table.Add("screenshot", {"screenshot FILE", 1, 1, Screenshot});
    table.Add("set", {"set PATH VALUE", 2, 2, Set});
    table.Add("pref", {"pref set KEY VALUE | pref del KEY", 1, Any, PrefOther});
    table.AddForm("pref", "set", {"pref set KEY INT|\"TEXT\"", 3, 3, PrefSet});
    table.AddForm("pref", "del", {"pref del KEY", 2, 2, PrefDel});
    table.Add("expect", {"expect PATH OP VALUE", 3, 3, Expect});
    table.AddForm("expect", "pref", {"expect pref KEY OP VALUE", 4, 4, ExpectPref});
    table.AddForm("expect", "active", {"expect active OBJECT true|false", 3, 3, ExpectActive});
    table.AddForm("expect", "scene", {"expect scene NAME|INDEX", 2, 2, ExpectScene});
    table.AddForm("expect", "log", {"expect log \"TEXT\"", 2, 2, ExpectLog});
    table.Add("print", {"print PATH | print \"NOTE\"", 1, 1, Print});
    table.AddForm("print", "pref", {"print pref KEY", 2, 2, PrintPref});
    table.Add("dump", {"dump prefs", 1, 1, Dump});
    table.Add("restart", {"restart", 0, 0, Restart});
}

}  // namespace hw
