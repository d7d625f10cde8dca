/*
 * Builds the primitive shapes and answers questions about any mesh: whether its arrays fit
 * together, which indices a sub-mesh covers and how far its vertices reach. Generate empties the
 * arrays and hands the mesh to a MeshBuilder, through which one shape function adds vertices and
 * faces. A custom mesh skips that and keeps the arrays it was given, which Validate can check
 * before SubMeshRange or a renderer relies on them.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshBuilder.h"

namespace hw {

namespace {

// Read in both directions, by KindName and KindFromName, so a kind needs a row here to keep its
// name when written and read back. The array size has to grow with the rows.
constexpr std::array<std::pair<PrimitiveKind, std::string_view>, 6> KindNames{{
    {PrimitiveKind::Custom, "custom"},
    {PrimitiveKind::Cube, "cube"},
    {PrimitiveKind::Sphere, "sphere"},
    {PrimitiveKind::Cylinder, "cylinder"},
    {PrimitiveKind::Plane, "plane"},
    {PrimitiveKind::Quad, "quad"},
}};

// A cube of side 1 around the origin. Each face has its own four vertices, 24 in all, because a
// corner shared by three faces would need three normals.
void Cube(MeshBuilder& b) {
    const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n = axes[axis] * sign;
            // The next two axes in the cycle span the face: for Right they are Up and Forward. The
            // corners run in the same order for both signs, so it is n that tells QuadFace which
            // side is outside.
            Vec3 u = axes[(axis + 1) % 3];
            Vec3 v = axes[(axis + 2) % 3];
            Vec3 c = n * 0.5f;
            int i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
            int i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
            int i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
            int i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
            b.QuadFace(i0, i1, i2, i3, n);
        }
    }
}

// A sphere of radius 0.5 laid out as a grid of rings by segments. With 8 segments there are 4
// rings, so 5 rows of 9 vertices, 45 in all.
void Sphere(MeshBuilder& b, int segments) {
    int rings = std::max(2, segments / 2);
    for (int r = 0; r <= rings; ++r) {
        float lat = Mathf::Pi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        // Runs one past the last segment: the extra column repeats the first one's positions but
        // has u = 1, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * Mathf::Pi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
            b.Vertex(n * 0.5f, n, {static_cast<float>(s) / segments, 1 - static_cast<float>(r) / rings});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // These indices count from the mesh's first vertex, so the sphere has to be the first
            // thing added to an empty mesh. a lies on the upper row and c straight below it.
            int a = r * row + s, c = (r + 1) * row + s;
            // The sphere is centred on the origin, so the middle of the cell's diagonal also
            // serves as its outward direction.
            Vec3 out = (b.Position(a) + b.Position(c + 1)) * 0.5f;
            // The rows at the poles collapse to a point: one triangle each there.
            if (r != 0) b.Triangle(a, a + 1, c + 1, out);
            if (r != rings - 1) b.Triangle(a, c + 1, c, out);
        }
    }
}

// Radius 0.5 and height 2, from y = -1 to 1. Neighbouring side faces repeat the vertices of their
// common edge with equal normals, so the wall shades as round.
void Cylinder(MeshBuilder& b, int segments) {
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * Mathf::Pi * static_cast<float>(s) / segments;
        float a1 = 2 * Mathf::Pi * static_cast<float>(s + 1) / segments;
        Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
        int i0 = b.Vertex(n0 * 0.5f + Vec3{0, -1, 0}, n0, {u0, 0});
        int i1 = b.Vertex(n1 * 0.5f + Vec3{0, -1, 0}, n1, {u1, 0});
        int i2 = b.Vertex(n1 * 0.5f + Vec3{0, 1, 0}, n1, {u1, 1});
        int i3 = b.Vertex(n0 * 0.5f + Vec3{0, 1, 0}, n0, {u0, 1});
        b.QuadFace(i0, i1, i2, i3, (n0 + n1) * 0.5f);
    }
    for (float y : {-1.0f, 1.0f}) {
        Vec3 n{0, y, 0};
        // The caps get vertices of their own since their normals point along y, while those of the
        // wall point outwards. Their uv places the disc as a circle in the middle of the texture.
        int centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            float a0 = 2 * Mathf::Pi * static_cast<float>(s) / segments;
            float a1 = 2 * Mathf::Pi * static_cast<float>(s + 1) / segments;
            int i0 = b.Vertex({std::cos(a0) * 0.5f, y, std::sin(a0) * 0.5f}, n,
                              {0.5f + std::cos(a0) * 0.5f, 0.5f + std::sin(a0) * 0.5f});
            int i1 = b.Vertex({std::cos(a1) * 0.5f, y, std::sin(a1) * 0.5f}, n,
                              {0.5f + std::cos(a1) * 0.5f, 0.5f + std::sin(a1) * 0.5f});
            b.Triangle(centre, i0, i1, n);
        }
    }
}

// A flat square of 10 by 10 units around the origin, facing up, with 11 by 11 vertices.
void Plane(MeshBuilder& b) {
    constexpr int Cells = 10;
    for (int z = 0; z <= Cells; ++z)
        for (int x = 0; x <= Cells; ++x)
            b.Vertex({static_cast<float>(x) - 5, 0, static_cast<float>(z) - 5}, Vec3::Up(),
                     {static_cast<float>(x) / Cells, static_cast<float>(z) / Cells});
    for (int z = 0; z < Cells; ++z)
        for (int x = 0; x < Cells; ++x) {
            // A row holds 11 vertices, so the cell at x = 3, z = 2 starts at 25 and its corners
            // are 25, 26, 37 and 36.
            int a = z * (Cells + 1) + x;
            b.QuadFace(a, a + 1, a + Cells + 2, a + Cells + 1, Vec3::Up());
        }
}

// A unit square in the xy plane that faces -z.
void Quad(MeshBuilder& b) {
    Vec3 n{0, 0, -1};
    int i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    int i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    int i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    int i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.QuadFace(i0, i1, i2, i3, n);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Mesh::Generate() {
    if (primitive == PrimitiveKind::Custom) return;
    vertices.clear();
    normals.clear();
    uv.clear();
    indices.clear();
    MeshBuilder b(*this);
    // A ring needs at least 3 segments to enclose an area. Only the local count is limited; the
    // field keeps its value.
    int seg = std::clamp(segments, 3, 256);
    switch (primitive) {
        case PrimitiveKind::Cube:
            Cube(b);
            break;
        case PrimitiveKind::Sphere:
            Sphere(b, seg);
            break;
        case PrimitiveKind::Cylinder:
            Cylinder(b, seg);
            break;
        case PrimitiveKind::Plane:
            Plane(b);
            break;
        case PrimitiveKind::Quad:
            Quad(b);
            break;
        case PrimitiveKind::Custom:
            break;
    }
}

// Returns the first problem found, or an empty string when there is none.
std::string Mesh::Validate() const {
    if (indices.size() % 3 != 0)
        return "the index list is not whole triangles (" + std::to_string(indices.size()) + " indices)";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
            return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is not a vertex";
    for (size_t i = 0; i < subMeshStarts.size(); ++i) {
        // The list leaves out sub-mesh 0, which starts at 0, so entry i belongs to sub-mesh i + 1.
        // Equal starts are accepted and make an empty sub-mesh.
        const int start = subMeshStarts[i], before = i > 0 ? subMeshStarts[i - 1] : 0;
        if (start % 3 != 0 || start < before || static_cast<size_t>(start) > indices.size())
            return "sub-mesh " + std::to_string(i + 1) + " starts at index " + std::to_string(start) +
                   ", which is not a whole triangle in order within the index list";
    }
    if (!normals.empty() && normals.size() != vertices.size()) return "there must be one normal per vertex, or none";
    if (!uv.empty() && uv.size() != vertices.size()) return "there must be one uv per vertex, or none";
    for (const auto& v : vertices)
        if (!Finite(v)) return "a vertex is not a finite position";
    return {};
}

// Gives the first index and the number of indices. With 12 indices and starts {6}, sub-mesh 0 is
// {0, 6} and sub-mesh 1 is {6, 6}; a number out of range gives an empty range at the end.
std::pair<int, int> Mesh::SubMeshRange(int i) const {
    const int total = static_cast<int>(indices.size());
    if (i < 0 || i >= subMeshCount()) return {total, 0};
    const int start = i == 0 ? 0 : subMeshStarts[static_cast<size_t>(i - 1)];
    const int end = static_cast<size_t>(i) < subMeshStarts.size() ? subMeshStarts[static_cast<size_t>(i)] : total;
    // Starts that are out of order give a count of 0 here, not a negative one.
    return {start, std::max(0, end - start)};
}

Vec3 Mesh::boundsMin() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex, since starting from zero would stretch the box to the origin.
    // Each call walks all the vertices, so keep the result when it is needed often.
    Vec3 r = vertices[0];
    for (const auto& v : vertices) r = {std::min(r.x, v.x), std::min(r.y, v.y), std::min(r.z, v.z)};
    return r;
}

Vec3 Mesh::boundsMax() const {
    if (vertices.empty()) return {};
    Vec3 r = vertices[0];
    for (const auto& v : vertices) r = {std::max(r.x, v.x), std::max(r.y, v.y), std::max(r.z, v.z)};
    return r;
}

Mesh* Mesh::Placeholder() {
    static Mesh mesh = [] {
        Mesh m;
        m.name = "missing";
        m.primitive = PrimitiveKind::Cube;
        // The kind must be set before this call, as Generate picks the shape from it.
        m.Generate();
        return m;
    }();
    return &mesh;
}

std::string_view Mesh::KindName(PrimitiveKind kind) {
    for (const auto& [k, n] : KindNames)
        if (k == kind) return n;
    return "custom";
}

// No value means the name is unknown, which keeps it distinct from a mesh that is really "custom".
std::optional<PrimitiveKind> Mesh::KindFromName(std::string_view name) {
    for (const auto& [k, n] : KindNames)
        if (n == name) return k;
    return std::nullopt;
}

void Mesh::Reflect(TypeRegistry& types) {
    types.Record<Mesh>("Mesh")
        .Property<std::string>("name", [](const Mesh& m) { return m.name; })
        .Property<std::string>("primitive", [](const Mesh& m) { return std::string(KindName(m.primitive)); })
        .Field("segments", &Mesh::segments)
        .Field("vertices", &Mesh::vertices)
        .Field("normals", &Mesh::normals)
        .Field("uv", &Mesh::uv)
        .Field("indices", &Mesh::indices)
        .Field("subMeshStarts", &Mesh::subMeshStarts)
        .Property<int>("triangleCount", [](const Mesh& m) { return m.triangleCount(); });
}

}  // namespace hw
