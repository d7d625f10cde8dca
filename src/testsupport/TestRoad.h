#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class Engine;
class SceneObject;

// A proving ground for tests and benchmarks: flat ground, a straight road north (+z), a
// 90-degree right-hand bend of 30 m radius, a straight east (+x) and a hill, as static
// triangle meshes, with the road's centre line as a route.
class TestRoad {
public:
    static constexpr float StraightLength = 200.0f;
    static constexpr float CurveRadius = 30.0f;
    static constexpr float HillHeight = 4.0f;
    static constexpr float HillStart = 60.0f;  // metres along the east straight where the climb begins

    SceneObject* root = nullptr;   // "TestRoad"; its children are "Ground" and "Road"
    std::vector<Vec3> centreLine;  // every 5 m from the start to the end, on the surface
    Vec3 start{0, 0, 5};           // where a truck starts, facing +z
    Vec3 curveEntry, curveExit, hillTop, end;

    // Builds the road as objects of the engine's active scene.
    static TestRoad Build(Engine& engine, float groundHalfSize = 1500.0f);
    // Height of the road surface at a point of the east straight (0 elsewhere).
    static float HillProfile(float alongEast);
};

}  // namespace hw
