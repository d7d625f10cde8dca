#pragma once
#include <functional>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/desktop/GlRenderTarget.h"

namespace hw {

class GlShader;

// Where the 3D is drawn before it reaches the window: a multisampled target (blitted), or a
// texture at the window's size or a fraction of it, whose edges are smoothed into a second
// texture, which the window's last pass then stretches over the window (cheaper than a blit on
// a software renderer). None at all when the 3D draws straight into the window.
class GlFrameTarget {
public:
    GlFrameTarget() = default;
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    // Rebuilds the target when what is asked for changed: `samples` (0, or 2 and more for
    // multisampling), the 3D's size, whether there is a target at all, and whether its edges
    // are smoothed (a texture target only).
    void Ensure(int samples, int width, int height, bool offscreen, bool smooth);
    void Free();
    // Makes the target (or the window, when there is none) the one drawn into.
    void Bind() const;
    // Brings the drawn 3D to where the window's last pass takes it: smoothed into a texture of
    // its own, or blitted onto the window when multisampled. Returns the texture to stretch over
    // the window, 0 when the 3D is on the window already; `handOver` lets each pass start on a
    // software renderer's threads.
    GLuint Resolve(GlShader& edges, GLuint emptyVao, int windowWidth, int windowHeight,
                   const std::function<void()>& handOver);

    bool active() const { return scene.made(); }
    bool multisampled() const { return scene.made() && offscreenSamples != 0; }
    int width() const { return offscreenWidth; }
    int height() const { return offscreenHeight; }

private:
    void Make(int samples, int width, int height);
    void SmoothEdges(GlShader& edges, GLuint emptyVao);

    // The 3D's own target (multisampled, or a texture) and the smoothed copy of its texture.
    GlRenderTarget scene, smooth;
    int offscreenSamples = 0, offscreenWidth = 0, offscreenHeight = 0;
    bool smoothEdges = false;
};

}  // namespace hw
