#pragma once
#include <string>

namespace hw {

class TypeRegistry;

// What one graphics quality level draws.
struct QualityLevel {
    std::string name;
    int shadows = 0;           // 0 none, 1 hard only, 2 hard and soft
    float shadowDistance = 0;  // world units from the camera that still get shadows
    int pixelLightCount = 0;   // lights beyond the sun that light per pixel
    int antiAliasing = 0;      // samples: 0, 2, 4 or 8
    float lodBias = 1;         // > 1 keeps detailed models further out

    // Registers the type and its fields with the reflection registry.
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
