#include "world/TruckLights.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "world/LevelLook.h"

namespace hw {

namespace {
// A pedal pressed less than this is a foot resting on it.
constexpr float Pressed = 0.05f;
// Rolling slower than this (km/h) the truck counts as standing.
constexpr float Standing = 1.0f;
}  // namespace

TruckLights::Lamps TruckLights::FromControls(float throttle, float brake, float speedKmh) {
    Lamps l;
    const bool forward = speedKmh > Standing, backward = speedKmh < -Standing;
    // The pedal that reverses brakes first while the truck still rolls forward, and the
    // throttle brakes a truck that rolls back.
    l.brake = brake > Pressed || (throttle < -Pressed && forward) || (throttle > Pressed && backward);
    l.reverse = backward || (throttle < -Pressed && !forward);
    return l;
}

float TruckLights::Elevation(const SceneObject& sunObject) {
    // A directional light shines along its forward: the sun is the other way.
    const Vec3 toSun = -(sunObject.transform().rotation() * Vec3::Forward());
    return std::asin(std::clamp(toSun.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

void TruckLights::Start() {
    auto take = [](const std::vector<Ref<MeshRenderer>>& from, Material* lit, std::vector<Lamp>& to) {
        to.clear();
        for (const auto& r : from)
            if (MeshRenderer* mr = r.Get()) to.push_back({r, mr->sharedMaterial(), lit ? lit : mr->sharedMaterial()});
    };
    take(brakeLights, brakeLit, brakeSet);
    take(reverseLights, reverseLit, reverseSet);
    take(headlights, headLit, headSet);
    fixedSun = sun.Get() != nullptr;  // scene data chose it
    LateUpdate();
}

Light* TruckLights::FindSun() const {
    // The sun of the level in play: a directional light whose place in the scene is active. The
    // quality setting may have switched the light's own object off; it still says where it is.
    Light* found = nullptr;
    engine().VisitAll([&](SceneObject& o) {
        if (found && found->gameObject()->activeInHierarchy()) return;
        Light* l = o.GetComponent<Light>();
        if (!l || l->lightType != LightType::Directional) return;
        if (o.parent() && !o.parent()->activeInHierarchy()) return;  // another level's
        if (!found || o.activeInHierarchy()) found = l;
    });
    return found;
}

bool TruckLights::EveningLook() const {
    const LevelLook* l = look.Get();
    return l && l->dusk && l->gameObject()->activeInHierarchy();
}

void TruckLights::Show(std::vector<Lamp>& set, bool on) {
    for (Lamp& l : set)
        if (MeshRenderer* mr = l.renderer.Get()) {
            Material* want = on ? l.on : l.off;
            if (mr->sharedMaterial() != want) mr->SetSharedMaterial(want);
        }
}

void TruckLights::LateUpdate() {
    const VehicleController* v = GetComponent<VehicleController>();
    if (v) {
        const DrivingControls& c = v->appliedControls();
        lamps = FromControls(c.throttle, c.brake, v->speedKmh());
    } else {
        lamps = {};
    }
    // The level's objects wake after the truck: the sun is looked for (again) while the one
    // held is gone or belongs to a level not in play, now and then, never every frame.
    if (!fixedSun) {
        const Light* held = sun.Get();
        const LevelLook* heldLook = look.Get();
        const bool stale = !held ||
                           (held->gameObject()->parent() && !held->gameObject()->parent()->activeInHierarchy()) ||
                           (heldLook && !heldLook->gameObject()->activeInHierarchy());
        if (stale && searchWait-- <= 0) {
            look = engine().FindObjectOfType<LevelLook>();
            Light* own = look ? look->sun.Get() : nullptr;
            sun = own ? own : FindSun();
            searchWait = 60;
        }
    }
    const Light* s = sun.Get();
    dusk = EveningLook() || (s && Elevation(*s->gameObject()) < duskElevation);
    Show(brakeSet, lamps.brake);
    Show(reverseSet, lamps.reverse);
    Show(headSet, dusk);
    if (SceneObject* b = beams.Get(); b && b->activeSelf() != dusk) b->SetActive(dusk);
}

void TruckLights::Reflect(TypeRegistry& types) {
    types.Component<TruckLights>("TruckLights")
        .Field("brakeLights", &TruckLights::brakeLights)
        .Field("reverseLights", &TruckLights::reverseLights)
        .Field("headlights", &TruckLights::headlights)
        .Field("brakeLit", &TruckLights::brakeLit)
        .Field("reverseLit", &TruckLights::reverseLit)
        .Field("headLit", &TruckLights::headLit)
        .Field("beams", &TruckLights::beams)
        .Field("sun", &TruckLights::sun)
        .Field("duskElevation", &TruckLights::duskElevation)
        .Property<bool>("braking", [](const TruckLights& t) { return t.braking(); })
        .Property<bool>("reversing", [](const TruckLights& t) { return t.reversing(); })
        .Property<bool>("headlightsOn", [](const TruckLights& t) { return t.headlightsOn(); });
}

}  // namespace hw
