#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class Collider;
class Rigidbody;
class TypeRegistry;

// A trigger zone for test scenes: counts the bodies whose object carries `tag` as they come
// in and go out, and holds each one that comes in still (its Rigidbody kinematic) for
// `holdSeconds` of game time before handing it back, as a loading point holds the truck.
// A body counts once however many of its colliders overlap the zone.
class HoldZone : public Component {
public:
    HoldZone() = default;
    // A copy has the settings, not the counts or the body being held.
    HoldZone(const HoldZone& other) : Component(other), tag(other.tag), holdSeconds(other.holdSeconds) {}

    std::string tag = "Player";  // "" counts every body
    float holdSeconds = 10.0f;   // 0 only counts
    int enters = 0;
    int exits = 0;
    Ref<SceneObject> lastOther;  // the object of the body that last came in or went out

    bool Holding() const;
    float HoldLeft() const { return Holding() ? holdLeft : 0.0f; }
    // Hands the held body back to the simulation now.
    void Release();

    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(TypeRegistry& types);

private:
    // The object that stands for a collider: its body's, or its own for a collider without one.
    static SceneObject* OwnerOf(const Collider& c);
    bool Counts(const SceneObject& owner) const;
    bool OwnerInside(const SceneObject& owner) const;

    std::vector<Ref<Collider>> inside;
    Ref<Rigidbody> held;
    float holdLeft = 0;
};

}  // namespace hw
