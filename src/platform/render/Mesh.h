#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace hw {

class TypeRegistry;

// The built-in shapes; Custom is geometry given as data.
enum class PrimitiveKind { Custom = 0, Cube, Sphere, Cylinder, Plane, Quad };

// Triangle geometry by name. Primitives have the usual unit sizes: a cube of side 1, a sphere
// of diameter 1, a cylinder of diameter 1 and height 2, a plane of 10 x 10 facing up, a quad
// of 1 x 1 facing -z. Triangles wind so that Cross(b - a, c - a) points out of the front face
// (clockwise seen from the front in this left-handed space).
class Mesh : public Asset {
public:
    PrimitiveKind primitive = PrimitiveKind::Custom;
    int segments = 24;  // around a sphere or cylinder
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;  // empty, or one per vertex
    std::vector<Vec2> uv;       // empty, or one per vertex
    std::vector<int> indices;   // three per triangle
    // Where each sub-mesh after the first begins in `indices` (ascending, whole triangles):
    // sub-mesh i is drawn with the renderer's material slot i. Empty: one sub-mesh.
    std::vector<int> subMeshStarts;

    // Fills the geometry of `primitive` (a Custom mesh keeps what it has).
    void Generate();
    // Empty when the geometry is usable; otherwise what is wrong with it.
    std::string Validate() const;
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int subMeshCount() const { return static_cast<int>(subMeshStarts.size()) + 1; }
    // The first index and the index count of sub-mesh `i` (0 .. subMeshCount() - 1).
    std::pair<int, int> SubMeshRange(int i) const;
    // Smallest box around the vertices (both zero for an empty mesh).
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

    // What stands in for a mesh that scene data names but the assets lack: a unit cube, which
    // the renderer draws with the placeholder material whatever the renderer's own materials.
    static Mesh* Placeholder();

    static std::string_view KindName(PrimitiveKind kind);
    static std::optional<PrimitiveKind> KindFromName(std::string_view name);
    // Registers the Mesh record (fields as read from the "meshes" section, but "primitive").
    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
