#include "world/TruckLoadScript.h"

#include <algorithm>
#include <cmath>

#include "gameplay/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "world/ManagerLink.h"

namespace hw {

namespace {
constexpr float ReportDelay = 2.0f;

// How far a load may shift and still lie on its bed: across, the sides allow little; along,
// it may slide up to the headboard or the tailgate; up, a bump may lift it a little.
constexpr float AcrossMetres = 0.6f, AlongMetres = 1.5f, UpMetres = 0.6f;
}  // namespace

void TruckLoadScript::Awake() {
    if (restKnown) return;
    restKnown = true;
    restPosition = transform().localPosition;
    restRotation = transform().localRotation;
}

void TruckLoadScript::OnEnable() {
    // Shown (loaded, or the cargo of a revived truck): a fresh load, lying still where it goes.
    lost = false;
    if (restKnown) {
        transform().SetLocalPosition(restPosition);
        transform().SetLocalRotation(restRotation);
    }
    if (auto* body = GetComponent<Rigidbody>()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

void TruckLoadScript::OnDisable() {
    // Taken off at a delivery point: say so when it had slid or fallen from its place first.
    if (!lost && !OnBed()) {
        Vec3 at = gameObject()->parent()
                      ? gameObject()->parent()->transform().InverseTransformPoint(transform().position())
                      : transform().position();
        Vec3 off = at - restPosition;
        engine().log.Info("TruckLoadScript: " + gameObject()->Path() +
                          " was taken off away from its place on the bed (" + std::to_string(off.x) + ", " +
                          std::to_string(off.y) + ", " + std::to_string(off.z) + " m)");
    }
}

bool TruckLoadScript::OnBed() const {
    if (!restKnown) return true;
    const SceneObject* parent = gameObject()->parent();
    Vec3 now = transform().position();
    Vec3 at = parent ? parent->transform().InverseTransformPoint(now) : now;
    Vec3 off = at - restPosition;
    return std::fabs(off.x) < AcrossMetres && std::fabs(off.z) < AlongMetres && std::fabs(off.y) < UpMetres;
}

void TruckLoadScript::Update() { Player = truckInPlay.Get(engine()); }

void TruckLoadScript::OnCollisionEnter(Collision& collision) {
    SceneObject* other = collision.gameObject;
    if (!other && collision.collider) other = collision.collider->gameObject();
    if (!other || !(other->CompareTag("failed") || other->CompareTag("water"))) return;
    Lose(*other);
}

void TruckLoadScript::OnTriggerEnter(Collider& other) {
    SceneObject* o = other.gameObject();
    if (o && o->CompareTag("water")) Lose(*o);
}

void TruckLoadScript::Lose(const SceneObject& other) {
    // One loss per load: the bounces after the first touch are the same loss.
    if (lost) return;
    lost = true;
    Engine& e = engine();
    // The load going over is felt at once; the level's loss shakes the pad again when it comes.
    e.input.Rumble(0.55f, 0.3f);
    e.log.Info("other .Tag ==" + other.tag());
    Invoke("FailedLevel", ReportDelay);
    reportsDue.push_back(e.time.time + ReportDelay);
    // Before this piece's first frame the field is still empty.
    SceneObject* truck = Player.Get();
    if (!truck) truck = e.FindWithTag("Player");
    if (truck)
        e.Destroy(truck, ReportDelay);
    else
        faults.Warn(*this, "no object tagged Player to remove");
}

void TruckLoadScript::FailedLevel() {
    // The report due now leaves the list; one called from elsewhere leaves it as it is.
    double now = engine().time.time;
    auto due = std::find_if(reportsDue.begin(), reportsDue.end(), [&](double t) { return t <= now + 1e-6; });
    if (due != reportsDue.end()) reportsDue.erase(due);
    ManagerLink::LevelFailed(*this, faults);
}

void TruckLoadScript::OnDestroy() {
    // This piece goes with the truck. A report it still owes (a second bounce, or a truck
    // removed early) is handed to the Manager, to go out at its own time.
    if (reportsDue.empty()) return;
    Manager* m = Manager::instance.Get();
    if (!m || !m->gameObject() || !m->ReflectedType() || !m->ReflectedType()->FindOp("showLevelFailed")) return;
    double now = engine().time.time;
    for (double due : reportsDue) m->Invoke("showLevelFailed", static_cast<float>(std::max(0.0, due - now)));
    reportsDue.clear();
}

void TruckLoadScript::Reflect(TypeRegistry& types) {
    types.Component<TruckLoadScript>("TruckLoadScript")
        .Field("Player", &TruckLoadScript::Player)
        .Property<bool>("onBed", [](const TruckLoadScript& t) { return t.OnBed(); })
        .Property<bool>("lost", [](const TruckLoadScript& t) { return t.Lost(); })
        .Op("FailedLevel", &TruckLoadScript::FailedLevel);
}

}  // namespace hw
