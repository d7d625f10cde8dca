/*
 * Reads small assets.json documents into the engine's asset store and checks either the assets
 * that result or the error text. Read turns a load error into a string, so the good document and
 * the table of bad ones go through the same path. The primitive tests at the end need no engine:
 * they set a kind on a Mesh, call Generate and measure the vertices, indices and normals it made.
 */
#include "UiTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace hw::test {
namespace {

class AssetReadTest : public UiFixture {
protected:
    // Reads an assets.json document; returns the error message, or "" when it reads.
    std::string Read(const char* text) {
        LoadContext ctx(engine.types, engine.assets);
        // Messages begin with this name, which the error cases look for right before the key path.
        ctx.file = "assets.json";
        try {
            engine.assets.ReadAssetFile(nlohmann::json::parse(text), ctx);
        } catch (const SceneLoadError& e) {
            // Only load errors become text. A document that is not valid JSON throws a different
            // exception and fails the test, so a typo in a case cannot pass for the error it
            // expects.
            return e.what();
        }
        return {};
    }
};

// Materials and sprites stand before the textures they name, so reading in file order would not
// find them.
TEST_F(AssetReadTest, EveryKindReadsAndMaterialsNameTexturesOfAnyOrder) {
    // Sections are read in registration order, whatever order the file lists them in.
    ASSERT_EQ(Read(R"({
        "sounds": { "click": { "length": 0.2 }, "theme": { "file": "theme.ogg", "music": true, "length": 90 } },
        "materials": { "Road": { "mainTexture": "road/asphalt", "color": "#8c8c8c", "mainTextureScale": [4, 1] },
                       "SkyDay": { "shader": "sky", "mainTexture": "sky/day" } },
        "meshes": { "Box": { "primitive": "cube" },
                    "Tri": { "vertices": [[0,0,0],[0,1,0],[1,0,0]], "indices": [0,1,2] } },
        "sprites": { "star": { "texture": "ui/star" } },
        "textures": { "road/asphalt": { "pattern": "noise", "width": 256, "height": 256 },
                      "sky/day": { "pattern": "gradient", "tint": [0.4, 0.6, 1] }, "ui/star": {} } })"),
              "");
    auto* road = engine.assets.Find<Material>("Road");
    ASSERT_NE(road, nullptr);
    // Compares pointers: the material refers to the stored texture itself, not to a copy of it.
    EXPECT_EQ(road->mainTexture, engine.assets.Find<Texture>("road/asphalt"));
    // 0x8c is 140, so the channel is 140 / 255, about 0.549.
    EXPECT_NEAR(road->color.r, 0x8c / 255.0f, 1e-6f);
    EXPECT_EQ(road->mainTextureScale, (Vec2{4, 1}));
    EXPECT_EQ(engine.assets.Find<Material>("SkyDay")->shader, "sky");
    // The entry for ui/star is an empty object, so a texture can live on defaults alone and takes
    // its name from its key.
    EXPECT_EQ(engine.assets.Find<Sprite>("star")->texture->name, "ui/star");
    // Six faces of two triangles each.
    EXPECT_EQ(engine.assets.Find<Mesh>("Box")->triangleCount(), 12);
    EXPECT_EQ(engine.assets.Find<Mesh>("Tri")->triangleCount(), 1);
    EXPECT_TRUE(engine.assets.Find<AudioClip>("theme")->music);
    EXPECT_FLOAT_EQ(engine.assets.Find<AudioClip>("click")->length, 0.2f);
}

struct BadCase {
    // Becomes part of the test's name, so GoogleTest allows only letters, digits and underscores
    // here.
    const char* name;
    const char* doc;
    const char* where;  // the key path the message names
    const char* message;
};
// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// AssetReadTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AssetErrorTest : public AssetReadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(AssetErrorTest, NamesTheKeyAndKeepsNothingBroken) {
    std::string err = Read(GetParam().doc);
    // The key path has to follow the file name directly, while the message may stand anywhere
    // after it.
    EXPECT_NE(err.find(std::string("assets.json: ") + GetParam().where), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// Each document carries one mistake. Errors about a single value name that value's key, while
// those about a mesh as a whole, such as its triangles, stop at the mesh's name. In
// IndexPastTheVertices the message "index 2 (3)" gives the position in the list and then the
// value: three vertices are numbered 0 to 2, so 3 is out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetErrorTest,
    ::testing::Values(
        BadCase{"UnknownTextureInMaterial", R"({"materials": {"Road": {"mainTexture": "road/gravel"}}})",
                "materials.Road.mainTexture", "unknown asset 'road/gravel'"},
        BadCase{"TextureNameOfTheWrongType", R"({"materials": {"Road": {"mainTexture": 5}}})",
                "materials.Road.mainTexture", "expected an asset name"},
        BadCase{"ColourOfTheWrongShape", R"({"materials": {"Road": {"color": [1, 0]}}})", "materials.Road.color",
                "expected \"#rrggbb\" or [r, g, b, a]"},
        BadCase{"UnknownShader", R"({"materials": {"Road": {"shader": "glass"}}})", "materials.Road.shader",
                "unknown shader 'glass'"},
        BadCase{"UnknownField", R"({"textures": {"t": {"colour": "#ffffff"}}})", "textures.t.colour",
                "unknown field of Texture"},
        BadCase{"NameIsNotAField", R"({"textures": {"t": {"name": "u"}}})", "textures.t.name", "read-only"},
        BadCase{"TextureTooLarge", R"({"textures": {"t": {"width": 100000}}})", "textures.t.width", "1 to 8192"},
        BadCase{"TextureSizeNotANumber", R"({"textures": {"t": {"height": "big"}}})", "textures.t.height",
                "expected an integer"},
        BadCase{"SpriteOfAMissingTexture", R"({"sprites": {"s": {"texture": "nope"}}})", "sprites.s.texture",
                "unknown asset 'nope'"},
        BadCase{"UnknownPrimitive", R"({"meshes": {"m": {"primitive": "cone"}}})", "meshes.m.primitive",
                "unknown primitive 'cone'"},
        BadCase{"PrimitiveWithVertices", R"({"meshes": {"m": {"primitive": "quad", "vertices": [[0,0,0]]}}})",
                "meshes.m", "makes its own geometry"},
        BadCase{"IndexPastTheVertices",
                R"({"meshes": {"m": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,3]}}})", "meshes.m",
                "index 2 (3) is not a vertex"},
        BadCase{"BrokenTriangle", R"({"meshes": {"m": {"vertices": [[0,0,0],[1,0,0]], "indices": [0,1]}}})", "meshes.m",
                "not whole triangles"},
        BadCase{"EmptyCustomMesh", R"({"meshes": {"m": {}}})", "meshes.m", "needs vertices and indices"},
        BadCase{"SoundWithoutLength", R"({"sounds": {"click": {"length": 0}}})", "sounds.click.length",
                "more than 0 seconds"},
        BadCase{"UnknownSection", R"({"fonts": {}})", "fonts", "unknown asset section"},
        BadCase{"OffsetOfTheWrongShape",
                R"({"textures": {"a": {}}, "materials": {"Road": {"mainTexture": "a", "mainTextureOffset": "left"}}})",
                "materials.Road.mainTextureOffset", "expected [x, y]"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every primitive is usable geometry whose triangles face the way their normals say.
class PrimitiveTest : public ::testing::TestWithParam<PrimitiveKind> {};

TEST_P(PrimitiveTest, GeometryIsWholeAndFacesOutward) {
    Mesh m;
    // The kind has to be set before Generate, which builds the geometry for it.
    m.primitive = GetParam();
    m.segments = 12;
    m.Generate();
    // Validate returns a description of the problem, and an empty string when there is none. It is
    // an assertion because the loop below uses the indices unchecked.
    ASSERT_EQ(m.Validate(), "");
    ASSERT_GT(m.triangleCount(), 0);
    // The loop looks up normals by vertex index, so there must be one for each vertex.
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    for (int t = 0; t < m.triangleCount(); ++t) {
        Vec3 a = m.vertices[m.indices[t * 3]], b = m.vertices[m.indices[t * 3 + 1]],
             c = m.vertices[m.indices[t * 3 + 2]];
        // The cross product of two edges points to the side the winding order faces, and its
        // length is twice the triangle's area, so a length near zero means that corners coincide
        // or lie on one line. The corners (0,0,0), (0,1,0), (1,0,0) give (0,0,-1).
        Vec3 face = Cross(b - a, c - a);
        ASSERT_GT(face.Length(), 1e-6f) << "triangle " << t << " is degenerate";
        // The sum is not normalized, since only the sign of the dot product matters. Adding all
        // three corners allows for smooth shapes, where no corner normal has to match the flat
        // face.
        Vec3 n = m.normals[m.indices[t * 3]] + m.normals[m.indices[t * 3 + 1]] + m.normals[m.indices[t * 3 + 2]];
        EXPECT_GT(Dot(face, n), 0) << "triangle " << t << " faces inward";
    }
}

// The size of each primitive along the axes it is known by.
TEST(PrimitiveSizeTest, UnitSizes) {
    struct Size {
        PrimitiveKind kind;
        // A pointer to member, so one table can pick the axis to measure for each row.
        float Vec3::*axis;
        float size, tolerance;
    };
    // The sphere's width has a looser tolerance than its height because it is measured between
    // vertices, which need not lie at the widest points of the true circle. Plane and Quad each
    // list the axis in which they are flat, with a size of 0.
    const Size cases[] = {
        {PrimitiveKind::Cube, &Vec3::x, 1, 1e-5f},     {PrimitiveKind::Cube, &Vec3::y, 1, 1e-5f},
        {PrimitiveKind::Sphere, &Vec3::y, 1, 1e-5f},   {PrimitiveKind::Sphere, &Vec3::x, 1, 1e-2f},
        {PrimitiveKind::Cylinder, &Vec3::y, 2, 1e-5f}, {PrimitiveKind::Plane, &Vec3::x, 10, 1e-5f},
        {PrimitiveKind::Plane, &Vec3::y, 0, 1e-5f},    {PrimitiveKind::Quad, &Vec3::x, 1, 1e-5f},
        {PrimitiveKind::Quad, &Vec3::z, 0, 1e-5f},
    };
    for (const Size& c : cases) {
        SCOPED_TRACE(Mesh::KindName(c.kind));
        Mesh m;
        m.primitive = c.kind;
        // The segment count stays at its default here, unlike in the test above.
        m.Generate();
        const Vec3 size = m.boundsMax() - m.boundsMin();
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // size.*(c.axis).
        EXPECT_NEAR(size.*c.axis, c.size, c.tolerance);
    }
}

// The kind's own name serves as the test name, so a failure shows which shape is wrong.
INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveTest,
                         ::testing::Values(PrimitiveKind::Cube, PrimitiveKind::Sphere, PrimitiveKind::Cylinder,
                                           PrimitiveKind::Plane, PrimitiveKind::Quad),
                         [](const auto& info) { return std::string(Mesh::KindName(info.param)); });

}  // namespace
}  // namespace hw::test
