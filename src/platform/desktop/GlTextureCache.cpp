/*
 * Keeps the GL textures for texture assets and terrain layer weights, creating each when it is
 * first asked for. BeginFrame sets the engine and frame number that the lookups and Prune rely on,
 * so it runs ahead of them in a frame. Assets are keyed by address and stay until Shutdown, while
 * a terrain's entry lives only as long as AlphaTextureFor keeps stamping it with a recent frame.
 * Init, Shutdown and every upload need a current GL context.
 */
#include "platform/desktop/GlTextureCache.h"

#include <algorithm>
#include <filesystem>

#include <stb_image.h>

#include "platform/core/Engine.h"
#include "platform/desktop/ProceduralTexture.h"
#include "platform/render/AlphaMap.h"
#include "platform/render/Terrain.h"
#include "platform/render/Texture.h"

namespace hw {

void GlTextureCache::Init() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The single level has no mipmaps and GL's default minifying filter expects them; left at that
    // default the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GlTextureCache::Shutdown() {
    for (auto& [tex, id] : textures) glDeleteTextures(1, &id);
    textures.clear();
    for (auto& [terrain, a] : alphaTextures) glDeleteTextures(1, &a.texture);
    alphaTextures.clear();
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    // Zeroed and with both maps emptied, so a second call deletes nothing.
    whiteTexture = 0;
}

void GlTextureCache::BeginFrame(Engine* e, unsigned frameNumber) {
    engine = e;
    frame = frameNumber;
}

void GlTextureCache::SetFiltering(bool useTrilinear, float useAnisotropy) {
    trilinear = useTrilinear;
    anisotropy = useAnisotropy;
    // Filtering is state of each texture object, so those already uploaded are gone through here;
    // later ones get it as TextureFor creates them.
    for (auto& [tex, id] : textures) ApplyFiltering(id);
}

void GlTextureCache::ApplyFiltering(GLuint texture) const {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

// Falls back in steps: white for no texture, the stored upload, the image file, then the pattern.
// The result is stored whichever way it came, so a file that could not be read is not tried again
// until Shutdown.
GLuint GlTextureCache::TextureFor(const Texture* texture) {
    if (!texture) return whiteTexture;
    auto it = textures.find(texture);
    if (it != textures.end()) return it->second;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!texture->file.empty() && engine) {
        std::filesystem::path path = std::filesystem::path(engine->assets.root) / "textures" / texture->file;
        int channels = 0;
        // GL takes the first row as the bottom of the texture, while image files start at the top.
        stbi_set_flip_vertically_on_load(1);
        // The final 4 makes stb_image expand any file to RGBA, so the copy below is w * h * 4
        // bytes whatever the file's own channel count.
        if (std::uint8_t* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4)) {
            pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            stbi_image_free(data);
        } else if (warned.insert("texture:" + texture->name).second) {
            // The insert succeeds only the first time for a name, which limits the log to one
            // warning per texture name.
            engine->log.Warn("renderer: texture " + texture->name + ": cannot read " + path.string() +
                             "; drawn from its pattern instead");
        }
    }
    if (pixels.empty()) {
        ProceduralTexture made = ProceduralTexture::Make(*texture);
        w = made.width;
        h = made.height;
        pixels = std::move(made.rgba);
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    ApplyFiltering(id);
    textures.emplace(texture, id);
    return id;
}

GLuint GlTextureCache::AlphaTextureFor(Terrain& terrain) {
    // Creates an empty entry for a terrain seen for the first time; its texture of 0 makes both
    // early returns below fail, so it is uploaded.
    AlphaTexture& a = alphaTextures[&terrain];
    a.lastFrame = frame;
    const TerrainData& data = terrain.terrainData;
    // Repaints are looked for every frame on small maps, twice a second on big ones.
    const long cells = static_cast<long>(data.alphamapWidth()) * data.alphamapHeight();
    // A 256 by 256 map is not over the limit and is compared each frame; a 512 by 512 one is
    // fetched only when the frame number divides by 30, unless its width changed.
    if (a.texture && cells > 256L * 256L && frame % 30 != 0 && a.resolution == data.alphamapWidth()) return a.texture;
    AlphaMap map = data.GetAlphamaps(0, 0, data.alphamapWidth(), data.alphamapHeight());
    if (a.texture && map.data() == a.weights && a.resolution == map.width()) return a.texture;
    // Painted since the last upload (a level repaints its ground when it starts).
    const int w = map.width(), h = map.height(), layers = map.layers();
    // Two bytes a texel, one for each of the first two layers; further layers are left out. Adding
    // 0.5 rounds to the nearest byte, so a weight of 0.5 gives 128.
    std::vector<std::uint8_t> rg(static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1)) * 2, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int l = 0; l < std::min(layers, 2); ++l)
                rg[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 2 +
                   static_cast<size_t>(l)] =
                    static_cast<std::uint8_t>(std::clamp(map.At(x, y, l), 0.0f, 1.0f) * 255 + 0.5f);
    // Without any weights the one texel stands for the first layer at full strength.
    if (w == 0 || h == 0) rg[0] = 255;
    if (!a.texture) glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    // Rows are 2 * w bytes and tightly packed: at a width of 3 that is 6, where GL's default
    // alignment of 4 would step 8 and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, std::max(w, 1), std::max(h, 1), 0, GL_RG, GL_UNSIGNED_BYTE, rg.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    a.weights = map.data();
    a.resolution = w;
    return a.texture;
}

void GlTextureCache::Prune() {
    // A terrain gone with its level frees its weights at once.
    for (auto it = alphaTextures.begin(); it != alphaTextures.end();) {
        // A terrain last asked for in frame 10 survives through frame 12 and is freed in 13. The
        // unsigned difference stays right when the frame counter wraps.
        if (frame - it->second.lastFrame > 2) {
            glDeleteTextures(1, &it->second.texture);
            it = alphaTextures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hw
