#pragma once

namespace hw {

class TypeRegistry;

// Registers the physics components (bodies, colliders, vehicle, path follower, autopilot).
void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace hw
