/*
 * Keeps a list of the bodies touching the volume and changes their drag as their centres of mass
 * go in and out. The trigger callbacks add and remove entries by counting colliders, while Update
 * decides which bodies are slowed. Drag changes go through Slow, which saves the old values and
 * puts them back, also when the component is disabled.
 */
#include "world/WaterDrag.h"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

int WaterDrag::BodiesSlowed() const {
    return static_cast<int>(std::count_if(inside.begin(), inside.end(), [](const Held& h) { return h.slowed; }));
}

bool WaterDrag::Contains(Vec3 worldPoint) const {
    for (auto* box : gameObject()->GetComponents<BoxCollider>()) {
        if (!box->isTrigger) continue;
        // Measured from the box's centre in the object's own space, so a turned volume needs no
        // extra work: a size.y of 4 accepts offsets from -2 to 2.
        Vec3 l = transform().InverseTransformPoint(worldPoint) - box->center;
        Vec3 half = box->size * 0.5f;
        if (std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y && std::fabs(l.z) <= half.z) return true;
    }
    return false;
}

void WaterDrag::Slow(Held& h, bool on) {
    Rigidbody* body = h.body.Get();
    // Acting only on a change protects the saved drag: saving again while slowed would store the
    // water's values as the body's own.
    if (!body || h.slowed == on) return;
    h.slowed = on;
    if (on) {
        h.drag = body->drag;
        h.angularDrag = body->angularDrag;
        // The larger value wins: with the water at 0.9, a body at 0.1 rises to 0.9 and one at 2
        // keeps 2.
        body->drag = std::max(body->drag, drag);
        body->angularDrag = std::max(body->angularDrag, angularDrag);
    } else {
        body->drag = h.drag;
        body->angularDrag = h.angularDrag;
    }
}

void WaterDrag::Update() {
    // Must come first, as the loop below uses each body without a null check.
    std::erase_if(inside, [](const Held& h) { return !h.body.Get(); });  // bodies destroyed in the water
    for (Held& h : inside) {
        Rigidbody* body = h.body.Get();
        if (body->isKinematic) continue;
        // Slowed only once its weight is in the water: a truck going over the bank tips in.
        Slow(h, Contains(body->transform().TransformPoint(body->centerOfMass)));
        // Slowed this hard, a body would soon fall asleep half way in; the water keeps it moving.
        if (h.slowed) body->WakeUp();
    }
}

void WaterDrag::OnTriggerEnter(Collider& other) {
    Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    auto it = std::find_if(inside.begin(), inside.end(), [&](const Held& h) { return h.body.Get() == body; });
    if (it != inside.end())
        ++it->colliders;
    else
        inside.push_back({Ref<Rigidbody>(body), 1});
}

void WaterDrag::OnTriggerExit(Collider& other) {
    Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    auto it = std::find_if(inside.begin(), inside.end(), [&](const Held& h) { return h.body.Get() == body; });
    // A body with three colliders inside stays listed until the third has left.
    if (it == inside.end() || --it->colliders > 0) return;
    Slow(*it, false);
    inside.erase(it);
}

void WaterDrag::OnDisable() {
    for (Held& h : inside) Slow(h, false);
    inside.clear();
}

void WaterDrag::Reflect(TypeRegistry& types) {
    types.Component<WaterDrag>("WaterDrag")
        .Field("drag", &WaterDrag::drag)
        .Field("angularDrag", &WaterDrag::angularDrag)
        .Property<int>("bodiesInside", [](const WaterDrag& w) { return w.BodiesInside(); })
        .Property<int>("bodiesSlowed", [](const WaterDrag& w) { return w.BodiesSlowed(); });
}

}  // namespace hw
