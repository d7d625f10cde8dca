/*
 * Counts bodies entering and leaving a trigger and freezes one at a time for a set stretch of game
 * time. The enter and exit callbacks keep a list of the colliders inside, from which they tell
 * whether a body is new or wholly gone. Update runs the hold down; it ends through Release,
 * whether by time, by call or by disabling the zone.
 */
#include "testsupport/HoldZone.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

bool HoldZone::Holding() const { return held.Get() != nullptr; }

void HoldZone::Release() {
    Rigidbody* body = held.Get();
    held.Reset();
    holdLeft = 0;
    if (body) body->SetKinematic(false);
}

void HoldZone::Update() {
    if (!Holding()) return;
    // Game time: a paused game keeps the truck where it is.
    holdLeft -= engine().time.deltaTime;
    if (holdLeft <= 0) Release();
}

void HoldZone::OnDisable() {
    // A zone that goes away must not leave the truck frozen for good.
    Release();
    // Leaves the exits count alone; a collider reported again later counts as a new entry.
    inside.clear();
}

SceneObject* HoldZone::OwnerOf(const Collider& c) {
    if (Rigidbody* body = c.attachedRigidbody()) return body->gameObject();
    return c.gameObject();
}

bool HoldZone::Counts(const SceneObject& owner) const { return tag.empty() || owner.CompareTag(tag); }

bool HoldZone::OwnerInside(const SceneObject& owner) const {
    return std::any_of(inside.begin(), inside.end(),
                       [&](const Ref<Collider>& c) { return c.Get() && OwnerOf(*c.Get()) == &owner; });
}

void HoldZone::OnTriggerEnter(Collider& other) {
    SceneObject* owner = OwnerOf(other);
    if (!owner || !Counts(*owner)) return;
    if (std::find(inside.begin(), inside.end(), &other) != inside.end()) return;  // told twice
    // Must be asked before the collider joins the list, or its owner would always seem to be
    // inside already.
    bool first = !OwnerInside(*owner);
    inside.erase(std::remove_if(inside.begin(), inside.end(), [](const Ref<Collider>& c) { return !c.Get(); }),
                 inside.end());
    inside.emplace_back(&other);
    if (!first) return;  // the cab after the chassis: the same truck
    ++enters;
    lastOther = owner;
    Rigidbody* body = other.attachedRigidbody();
    // An infinite time would never run down, so it holds nothing. A body that is already kinematic
    // is left alone, since Release would make it dynamic; one arriving during another's hold is
    // only counted.
    if (holdSeconds > 0 && std::isfinite(holdSeconds) && body && !body->isKinematic && !Holding()) {
        body->SetKinematic(true);
        held = body;
        holdLeft = holdSeconds;
    }
}

void HoldZone::OnTriggerExit(Collider& other) {
    auto it = std::find(inside.begin(), inside.end(), &other);
    if (it == inside.end()) return;  // never counted in
    inside.erase(it);
    SceneObject* owner = OwnerOf(other);
    // Counts the exit when the owner's last listed collider leaves: a truck with two colliders
    // gives one enter at the first and one exit at the second. Leaving does not end a hold.
    if (!owner || OwnerInside(*owner)) return;
    ++exits;
    lastOther = owner;
}

void HoldZone::Reflect(TypeRegistry& types) {
    if (types.Find<HoldZone>()) return;  // registered already
    types.Component<HoldZone>("HoldZone")
        .Field("tag", &HoldZone::tag)
        .Field("holdSeconds", &HoldZone::holdSeconds)
        .Field("enters", &HoldZone::enters)
        .Field("exits", &HoldZone::exits)
        .Field("lastOther", &HoldZone::lastOther)
        .Property<bool>("holding", [](const HoldZone& z) { return z.Holding(); })
        .Property<float>("holdLeft", [](const HoldZone& z) { return z.HoldLeft(); })
        .Op("Release", &HoldZone::Release);
}

}  // namespace hw
