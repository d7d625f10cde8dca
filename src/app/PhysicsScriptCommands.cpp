/*
 * Script commands that load a scene file, steer a truck, call contact handlers directly and count
 * the cargo on a truck's bed. Handlers turn the words of a line into live objects through shared
 * helpers, which throw ScriptError for a missing object or component, and so does an expectation
 * that does not hold. Only the scene and drive commands run frames; the rest act between frames on
 * the state as it stands. The registration function at the end puts the handlers in the command
 * table and has to run after `expect` has been added, because the cargo check is a form of it.
 */
#include "app/PhysicsScriptCommands.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/Game.h"
#include "app/ScriptCommandTable.h"
#include "app/ScriptError.h"
#include "app/ScriptRunner.h"
#include "app/ScriptValue.h"
#include "platform/core/Engine.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "world/TruckLoadScript.h"

namespace hw {

namespace {

namespace fs = std::filesystem;

// Turns a null lookup into a ScriptError, so callers can use the result without testing it.
SceneObject* Object(ScriptRunner& r, const ScriptWord& w) {
    SceneObject* o = r.paths().FindObject(w.text);
    if (!o) throw ScriptError("no object '" + w.text + "'");
    return o;
}

// The truck a line names, or by default the one tagged "Player" when it has a T, else the
// first active T: the usual test scene has one truck and nothing else that drives.
template <class T>
T* TruckPart(ScriptRunner& r, const ScriptLine& line, size_t arg, const char* typeName) {
    // `arg` is the index of the optional truck word: `drive 1 0 2` has three arguments, so index 3
    // is absent and the default applies. A truck that is named but lacks the component is an error
    // and never falls back to the default.
    if (line.argCount() > arg) {
        SceneObject* o = Object(r, line.arg(arg));
        T* part = o->GetComponent<T>();
        if (!part) throw ScriptError("object '" + line.arg(arg).text + "' has no " + typeName);
        return part;
    }
    Engine& e = r.engine();
    // A tagged object without a T does not end the search; it goes on to the first active T.
    if (SceneObject* player = e.FindWithTag("Player"))
        if (T* part = player->GetComponent<T>()) return part;
    if (T* part = e.FindObjectOfType<T>()) return part;
    throw ScriptError(std::string("no ") + typeName + ": none on the object tagged Player and no active one");
}

// What a contact names as the other side: the object's own collider.
Collider* ColliderOf(ScriptRunner& r, const ScriptWord& w) {
    SceneObject* o = Object(r, w);
    Collider* c = o->GetComponent<Collider>();
    if (!c) throw ScriptError("object '" + w.text + "' has no collider to touch with");
    return c;
}

// Contact handlers may add or remove components of their own object, so they run over a copy.
template <class Fn>
void TellComponents(SceneObject& o, Fn fn) {
    // The copied shared_ptrs also keep each component's memory alive until the loop ends, so one
    // that an earlier handler destroyed can still be asked and skipped. Components added meanwhile
    // are not told.
    std::vector<std::shared_ptr<Component>> all = o.Components();
    for (const auto& c : all)
        if (!c->IsDestroyed()) fn(*c);
}

// --- scene ------------------------------------------------------------------------------

void SceneCmd(ScriptRunner& r, const ScriptLine& line) {
    Engine& e = r.engine();
    fs::path file = line.arg(0).text;
    // Beside the script, so a scenario and its scenes move together.
    if (file.is_relative()) {
        const auto& script = r.game().options().scriptFile;
        file = (script ? fs::path(*script).parent_path() : fs::path()) / file;
    }
    std::error_code ec;
    // The table is searched by exact text below, so the path is made absolute and normalised
    // first: `a/../b` and `b` then give the same entry instead of two.
    fs::path full = fs::absolute(file, ec).lexically_normal();
    if (ec || !fs::is_regular_file(full, ec)) throw ScriptError("no scene file " + full.string());

    // The file joins the scene table, so it loads the way a table scene does and a reload of
    // the active scene (a level restart) finds it again.
    SceneManager& scenes = e.scenes();
    // This is a copy, so a new entry counts only once SetTable hands it back, which must come
    // before LoadScene uses its index. With three entries in the table, a new file gets index 3.
    std::vector<SceneManager::Entry> table = scenes.Table();
    int index = -1;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].file == full.string()) index = static_cast<int>(i);
    if (index < 0) {
        table.push_back({full.stem().string(), full.string()});
        index = static_cast<int>(table.size()) - 1;
        scenes.SetTable(table);
    }
    scenes.LoadScene(index);
    // Cleared before the frame runs, so an error found after it cannot be left over from an
    // earlier load.
    scenes.lastError.clear();
    r.Frames(1);
    if (!scenes.lastError.empty()) throw ScriptError("the scene did not load: " + scenes.lastError);
}

// --- driving ------------------------------------------------------------------------------

void AutopilotCmd(ScriptRunner& r, const ScriptLine& line) {
    const std::string& how = line.arg(0).text;
    if (how != "on" && how != "off") throw ScriptError("autopilot takes on or off, got '" + how + "'");
    Autopilot* pilot = TruckPart<Autopilot>(r, line, 1, "Autopilot");
    pilot->SetActive(how == "on");
    // Asked only for `on`: a disabled pilot would not drive, and the script would wait for
    // nothing. Switching one off is accepted in any state.
    if (how == "on" && !pilot->IsActiveAndEnabled())
        throw ScriptError("the Autopilot on '" + pilot->gameObject()->Path() + "' is disabled or its object inactive");
}

float Control(ScriptRunner& r, const ScriptWord& w, const char* what) {
    double v = r.Number(w, what);
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(v >= -1 && v <= 1)) throw ScriptError(std::string(what) + " runs from -1 to 1, got " + w.text);
    return static_cast<float>(v);
}

// Every argument is checked before the override is set, so a line that is refused leaves the
// controls alone.
void Drive(ScriptRunner& r, const ScriptLine& line) {
    DrivingControls c;
    c.throttle = Control(r, line.arg(0), "the throttle");
    c.steer = Control(r, line.arg(1), "the steering");
    double seconds = r.Seconds(line.arg(2), "the seconds to drive");
    VehicleController* vehicle = TruckPart<VehicleController>(r, line, 3, "VehicleController");
    // The autopilot writes the controls every step; holding them too would only fight it.
    if (auto* pilot = vehicle->GetComponent<Autopilot>(); pilot && pilot->active && pilot->IsActiveAndEnabled())
        throw ScriptError("the autopilot drives '" + vehicle->gameObject()->Path() +
                          "'; switch it off first (autopilot off)");

    // The frames below can destroy the truck, so it is held by a Ref that is tested before the
    // override is cleared.
    Ref<VehicleController> held(vehicle);
    vehicle->SetInputOverride(c);
    try {
        r.Frames(ScriptRunner::FramesFor(seconds));
    } catch (...) {
        // Released on this way out too, or the truck would keep the held controls after a frame
        // has thrown.
        if (held) held->ClearInputOverride();
        throw;
    }
    if (held) held->ClearInputOverride();
}

// --- contacts -----------------------------------------------------------------------------

void Contact(ScriptRunner& r, const ScriptLine& line) {
    const std::string& how = line.arg(0).text;
    if (how != "enter" && how != "exit") throw ScriptError("contact takes enter or exit, got '" + how + "'");
    SceneObject* trigger = Object(r, line.arg(1));
    Collider* other = ColliderOf(r, line.arg(2));
    bool enter = how == "enter";
    // The handlers are called directly, so nothing tests whether the two objects overlap, and an
    // exit needs no enter before it.
    TellComponents(*trigger, [&](Component& c) {
        if (enter)
            c.OnTriggerEnter(*other);
        else
            c.OnTriggerExit(*other);
    });
}

// Only the first object's components are told; a script that wants both sides to react needs a
// second line with the objects swapped.
void Collide(ScriptRunner& r, const ScriptLine& line) {
    SceneObject* self = Object(r, line.arg(0));
    Collider* other = ColliderOf(r, line.arg(1));
    Rigidbody* ownBody = self->GetComponent<Rigidbody>();
    if (!ownBody && !self->GetComponent<Collider>())
        throw ScriptError("object '" + line.arg(0).text + "' has neither a Rigidbody nor a collider to be hit");

    Collision hit;
    hit.gameObject = other->gameObject();
    hit.collider = other;
    hit.rigidbody = other->attachedRigidbody();
    // A side without a body counts as standing still. An object moving at (0, 0, 10) into a bare
    // wall gives a relative velocity of (0, 0, -10).
    Vec3 ownVelocity = ownBody ? ownBody->velocity() : Vec3{};
    Vec3 otherVelocity = hit.rigidbody ? hit.rigidbody->velocity() : Vec3{};
    hit.relativeVelocity = otherVelocity - ownVelocity;
    // No real contact to measure: midway between the two, facing from the other one to this.
    Vec3 a = self->transform().position(), b = other->gameObject()->transform().position();
    hit.point = (a + b) * 0.5f;
    Vec3 away = a - b;
    // With this object at the origin and the other at (0, 0, 4), the point is (0, 0, 2) and the
    // normal (0, 0, -1). Objects at the same place have no direction between them, so up is used
    // instead of dividing by zero.
    hit.normal = away.Length() > 1e-6f ? away / away.Length() : Vec3{0, 1, 0};
    TellComponents(*self, [&](Component& c) { c.OnCollisionEnter(hit); });
}

// A form's handler gets the whole line, so argument 0 is the word `cargo` and the truck is
// argument 1.
void ExpectCargo(ScriptRunner& r, const ScriptLine& line) {
    SceneObject* truck = Object(r, line.arg(1));
    auto op = ScriptValue::ParseOp(line.arg(2).text);
    if (!op || line.arg(2).quoted)
        throw ScriptError("'" + line.arg(2).text + "' is not a comparison (==, !=, <, <=, >, >=)");
    Value want = r.Operand(line.arg(3));
    SceneObject* holder = truck->GetChild(0);
    if (!holder) throw ScriptError("object '" + line.arg(1).text + "' has no cargo holder (child 0)");
    int onBed = 0, pieces = 0;
    std::ostringstream off;
    for (int i = 0; i < holder->childCount(); ++i) {
        SceneObject* piece = holder->GetChild(i);
        // Inactive children and those without a body are left out of both counts.
        if (!piece->activeInHierarchy() || !piece->GetComponent<Rigidbody>()) continue;
        ++pieces;
        // A truck's own load knows where it lies on the bed; a loose box goes by the test build's rule.
        auto* load = piece->GetComponent<TruckLoadScript>();
        // Tested before the call below, which needs the rule for any piece that has no
        // TruckLoadScript.
        if (!load && !r.looseCargoOnBed)
            throw ScriptError(
                "piece '" + piece->name + "' of '" + line.arg(1).text +
                "' is not a truck load (no TruckLoadScript); loose cargo is counted by the test build only");
        if (load ? load->OnBed() : r.looseCargoOnBed(*truck, *piece)) {
            ++onBed;
            continue;
        }
        // Given in the truck's own space, so the numbers read the same wherever the truck stands
        // or faces. The list appears only if the comparison fails.
        Vec3 at = truck->transform().InverseTransformPoint(piece->transform().position());
        off << "\n  off the bed: " << piece->name << " at (" << at.x << ", " << at.y << ", " << at.z
            << ") of the truck";
    }
    // Only the number on the bed is compared; the total is for the message. With four pieces, two
    // of them on the bed, `>= 3` fails and reports 2 of 4. An empty holder counts as 0, so `== 0`
    // holds.
    if (ScriptValue::Holds(Value(onBed), *op, want)) return;
    throw ScriptError("expected: cargo on " + line.arg(1).text + " " + ScriptValue::OpText(*op) + " " +
                      line.arg(3).text + "\nactual:   " + std::to_string(onBed) + " of " + std::to_string(pieces) +
                      off.str());
}

}  // namespace

void AddPhysicsScriptCommands(ScriptCommandTable& table) {
    table.Add("scene", {"scene FILE", 1, 1, SceneCmd});
    table.Add("autopilot", {"autopilot on|off [TRUCK]", 1, 2, AutopilotCmd});
    table.Add("drive", {"drive THROTTLE STEER SECONDS [TRUCK]", 3, 4, Drive});
    table.Add("contact", {"contact enter|exit TRIGGER OBJECT", 3, 3, Contact});
    table.Add("collide", {"collide OBJECT OTHER", 2, 2, Collide});
    // The counts include the word `cargo`, hence four and not three.
    table.AddForm("expect", "cargo", {"expect cargo TRUCK OP N", 4, 4, ExpectCargo});
}

}  // namespace hw
