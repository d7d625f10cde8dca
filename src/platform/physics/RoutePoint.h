#pragma once
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace hw {

class TypeRegistry;

// One point of an autopilot route: where (a position, or an object's position when set),
// how fast at most, and whether the truck stops there.
struct RoutePoint {
    Vec3 position{};
    Ref<SceneObject> target;
    float speedKmh = 0;  // 0: the autopilot's cruise speed
    bool stop = false;
    float wait = 0;  // seconds at a stop; 0 waits for Continue()

    // A plain point to drive through.
    static RoutePoint At(Vec3 p) {
        RoutePoint r;
        r.position = p;
        return r;
    }

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
