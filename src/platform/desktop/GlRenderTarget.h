#pragma once
#include <GL/gl.h>
#include <GL/glext.h>

namespace hw {

// One framebuffer and what it draws into, set up in one place: the UI layer's texture, the
// sun's shadow map, the 3D's own target and its smoothed copy. Made and freed on the current GL
// context; freeing is the owner's call while the context still exists.
class GlRenderTarget {
public:
    enum class Color {
        None,          // depth only (a shadow map)
        Texture,       // an RGBA texture that later passes read
        Multisampled,  // a multisampled buffer, blitted to be seen
    };
    enum class Depth {
        None,
        Buffer,         // for the depth test only, as many samples as the colour
        ShadowTexture,  // a texture read with depth comparison, filtered
    };
    struct Layout {
        int width = 0, height = 0;
        Color color = Color::Texture;
        Depth depth = Depth::None;
        int samples = 0;            // of a multisampled target
        GLint filter = GL_NEAREST;  // of a colour texture
    };

    GlRenderTarget() = default;
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // Makes the target anew for `layout`; false, with nothing kept, when the driver cannot
    // complete it.
    bool Make(const Layout& layout);
    void Free();

    bool made() const { return framebuffer != 0; }
    GLuint fbo() const { return framebuffer; }
    GLuint colorTexture() const { return colorTex; }
    GLuint depthTexture() const { return depthTex; }
    int width() const { return made() ? size.width : 0; }
    int height() const { return made() ? size.height : 0; }

private:
    Layout size;
    GLuint framebuffer = 0, colorTex = 0, colorBuffer = 0, depthTex = 0, depthBuffer = 0;
};

}  // namespace hw
