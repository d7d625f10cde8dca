#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace hw {

class Rigidbody;
class TypeRegistry;

// Base of every collider. A collider with a Rigidbody on its object or a parent is part of
// that body; one with none is static scenery. A trigger only reports overlaps.
class Collider : public Component {
public:
    Collider() = default;
    // A copy has the shape settings, not the world's serial number.
    Collider(const Collider& other)
        : Component(other),
          isTrigger(other.isTrigger),
          center(other.center),
          friction(other.friction),
          bounciness(other.bounciness),
          reachesTriggers(other.reachesTriggers) {}

    bool isTrigger = false;
    Vec3 center{};          // offset of the shape from the object's origin, in local space
    float friction = 0.6f;  // combined by product with the other side's
    float bounciness = 0.0f;
    // False for a solid part of a body that only holds things in (a truck bed's sides): it
    // never enters or leaves a trigger, so a body meets a zone once, with its main shape,
    // and not again as each such part crosses the zone's edge.
    bool reachesTriggers = true;

    // The body this collider belongs to (its own object's or the nearest parent's), or nullptr.
    Rigidbody* attachedRigidbody() const;
    // Serial number given by the world while the collider is registered; 0 when not in a world.
    uint64_t id() const { return serial; }

    // "" when the collider's data can build a shape, else what is wrong with it.
    virtual std::string Validate() const = 0;
    // A new shape for this collider at the given world scale; the caller owns it.
    virtual btCollisionShape* CreateShape(Vec3 scale) const = 0;
    // Static triangle meshes cannot move with a dynamic body.
    virtual bool StaticOnly() const { return false; }
    // Where the shape made by CreateShape has its own origin, in the collider's space before
    // `center` is added (a grid of heights is made round its middle).
    virtual Vec3 ShapeOrigin() const { return {}; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeRegistry& types);

private:
    friend class PhysicsWorld;
    uint64_t serial = 0;
};

}  // namespace hw
