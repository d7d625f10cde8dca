#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/core/Math.h"

namespace hw {

class Engine;
class Mesh;

// A mesh as uploaded: its buffers, sub-meshes and bounds.
struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    std::vector<std::pair<int, int>> subMeshes;  // first index and count, one per material slot
    size_t vertexCount = 0;
    const void* data = nullptr;  // the mesh's vertex storage when uploaded: a rebuilt mesh moves it
    Vec3 center;
    float radius = 0;
    unsigned lastFrame = 0;
};

// The meshes on the GPU, uploaded once each and again when rebuilt (a road built at run time),
// freed some seconds after they were last drawn.
class GlMeshCache {
public:
    // The shared buffer of per-instance model matrices every mesh's vertex layout reads.
    void Init(GLuint instanceBuffer) { instanceVbo = instanceBuffer; }
    void Shutdown();
    // The engine whose log hears of unusable meshes, and the frame that counts as "drawn".
    void BeginFrame(Engine* engine, unsigned frame);

    // The uploaded mesh; nullptr (logged once) when its data cannot be drawn.
    GlMesh* MeshFor(const Mesh* mesh);
    // Frees the meshes not drawn for a while.
    void Prune();

private:
    static void Free(GlMesh& gl);

    GLuint instanceVbo = 0;
    Engine* engine = nullptr;
    unsigned frame = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GlMesh>> meshes;
    std::unordered_set<std::string> warned;
};

}  // namespace hw
