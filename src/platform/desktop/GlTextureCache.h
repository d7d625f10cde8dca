#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

namespace hw {

class Engine;
class Terrain;
class Texture;

// The textures on the GPU: each texture asset uploaded once with its mipmaps (from its image
// file, else drawn from its pattern), filtered as the quality level says; and each terrain's
// layer weights, uploaded again when the ground is repainted.
class GlTextureCache {
public:
    // Makes the plain white texture of surfaces without one.
    void Init();
    void Shutdown();
    // The engine whose assets and log the textures use, and the frame that counts as "drawn".
    void BeginFrame(Engine* engine, unsigned frame);
    // Trilinear or bilinear within the nearest mip level, and the anisotropy (1: none), for
    // every texture, those already uploaded too.
    void SetFiltering(bool trilinear, float anisotropy);

    GLuint TextureFor(const Texture* texture);
    GLuint AlphaTextureFor(Terrain& terrain);
    GLuint white() const { return whiteTexture; }
    // Frees the weights of terrains no longer drawn.
    void Prune();

private:
    struct AlphaTexture {
        GLuint texture = 0;
        std::vector<float> weights;  // what was uploaded, to see repaints
        int resolution = 0;
        unsigned lastFrame = 0;
    };
    void ApplyFiltering(GLuint texture) const;

    Engine* engine = nullptr;
    unsigned frame = 0;
    bool trilinear = false;
    float anisotropy = 1;
    GLuint whiteTexture = 0;
    std::unordered_map<const Texture*, GLuint> textures;
    std::unordered_map<const Terrain*, AlphaTexture> alphaTextures;
    std::unordered_set<std::string> warned;
};

}  // namespace hw
