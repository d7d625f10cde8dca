/*
 * Uploads meshes to GL on first use and hands the same buffers back until the mesh changes.
 * BeginFrame sets the frame number that MeshFor stamps on each mesh it returns, and Prune frees
 * those whose stamp has grown old. Entries are keyed by the mesh's address, which Prune and
 * Shutdown never follow, so the mesh itself may already be gone. Uploading and freeing need the GL
 * context current.
 */
#include "platform/desktop/GlMeshCache.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"

namespace hw {

namespace {
constexpr unsigned PruneAfterFrames = 600;
}  // namespace

void GlMeshCache::BeginFrame(Engine* e, unsigned frameNumber) {
    engine = e;
    frame = frameNumber;
}

void GlMeshCache::Free(GlMesh& gl) {
    glDeleteVertexArrays(1, &gl.vao);
    glDeleteBuffers(1, &gl.vbo);
    glDeleteBuffers(1, &gl.ibo);
}

void GlMeshCache::Shutdown() {
    for (auto& [mesh, gl] : meshes) Free(*gl);
    meshes.clear();
}

GlMesh* GlMeshCache::MeshFor(const Mesh* mesh) {
    auto& slot = meshes[mesh];
    // An upload is reused while the vertex count, the address of the vertex storage and the index
    // count all match; any difference leads to a new upload into the same GL names.
    if (slot && slot->vertexCount == mesh->vertices.size() && slot->data == mesh->vertices.data() &&
        slot->indexCount == static_cast<int>(mesh->indices.size())) {
        slot->lastFrame = frame;
        return slot.get();
    }
    // A mesh built or rebuilt at run time (roads) is uploaded again.
    if (std::string err = mesh->Validate(); !err.empty() || mesh->indices.empty()) {
        // insert() reports true only the first time, so a bad mesh asked for every frame is logged
        // once per name.
        if (warned.insert("mesh:" + mesh->name).second && engine)
            engine->log.Warn("renderer: mesh " + mesh->name + " is not drawn: " + (err.empty() ? "no triangles" : err));
        meshes.erase(mesh);
        return nullptr;
    }
    if (!slot) {
        slot = std::make_unique<GlMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
    }
    GlMesh& gl = *slot;
    const size_t n = mesh->vertices.size();
    std::vector<Vec3> normals = mesh->normals;
    if (normals.size() != n) {
        // Smooth normals from the faces when the data gives none.
        normals.assign(n, Vec3{});
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
            auto a = static_cast<size_t>(mesh->indices[t]), b = static_cast<size_t>(mesh->indices[t + 1]),
                 c = static_cast<size_t>(mesh->indices[t + 2]);
            // The cross product is as long as twice the triangle's area, so larger faces weigh
            // more in the normals of shared corners.
            Vec3 f = Cross(mesh->vertices[b] - mesh->vertices[a], mesh->vertices[c] - mesh->vertices[a]);
            normals[a] += f;
            normals[b] += f;
            normals[c] += f;
        }
        // Vertices in no triangle, or whose faces cancel out, have no direction to normalize and
        // point up.
        for (auto& v : normals) v = v.SqrLength() > 0 ? v.Normalized() : Vec3::Up();
    }
    std::vector<float> data;
    data.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = mesh->vertices[i];
        // Without one uv per vertex, the texture is laid flat from above, repeating every unit of
        // x and z if the texture wraps.
        Vec2 t = mesh->uv.size() == n ? mesh->uv[i] : Vec2{p.x, p.z};
        data.insert(data.end(), {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z, t.x, t.y});
    }
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Eight floats make a 32-byte stride: position at byte 0, normal at 12, uv at 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(6 * sizeof(float)));
    std::vector<GLuint> idx(mesh->indices.begin(), mesh->indices.end());
    // The vertex array remembers this binding, so it must be made while gl.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                 GL_STATIC_DRAW);
    // The instance matrices come from the shared instance buffer; their offsets are set per batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // A matrix attribute takes four slots, one per column: 3 to 6. Divisor 1 moves them on once
    // per instance instead of once per vertex.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(static_cast<GLuint>(3 + c));
        glVertexAttribDivisor(static_cast<GLuint>(3 + c), 1);
    }
    glBindVertexArray(0);
    gl.indexCount = static_cast<int>(idx.size());
    gl.subMeshes.clear();
    for (int i = 0; i < mesh->subMeshCount(); ++i) gl.subMeshes.push_back(mesh->SubMeshRange(i));
    gl.vertexCount = n;
    gl.data = mesh->vertices.data();
    Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    // The sphere around the bounding box: corners (0,0,0) and (2,4,4) give centre (1,2,2) and
    // radius 3.
    gl.center = (lo + hi) * 0.5f;
    gl.radius = (hi - lo).Length() * 0.5f;
    gl.lastFrame = frame;
    return &gl;
}

void GlMeshCache::Prune() {
    // Meshes of a level that is gone (run-time roads) free their buffers after a while.
    for (auto it = meshes.begin(); it != meshes.end();) {
        // A mesh last used in frame 100 stays through frame 700 and goes at 701. Unsigned
        // subtraction keeps the age right when the frame number wraps.
        if (frame - it->second->lastFrame > PruneAfterFrames) {
            Free(*it->second);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hw
