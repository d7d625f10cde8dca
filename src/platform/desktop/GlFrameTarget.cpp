/*
 * Keeps the off-screen target of the 3D and carries its picture on towards the window. Ensure
 * comes first and rebuilds only on a change, Bind directs the drawing, and Resolve then either
 * blits the multisampled picture onto the window or hands back a texture, smoothed where that was
 * asked for. When no target could be made, drawing falls back to the window.
 */
#include "platform/desktop/GlFrameTarget.h"

#include "platform/desktop/GlShader.h"

namespace hw {

void GlFrameTarget::Ensure(int samples, int width, int height, bool offscreen, bool smooth) {
    // The size counts only while a target is wanted. After a failed Make, made() stays false, so
    // the next call that wants a target tries again.
    if (samples == offscreenSamples && offscreen == scene.made() && smooth == smoothEdges &&
        (!offscreen || (width == offscreenWidth && height == offscreenHeight)))
        return;
    Free();
    offscreenSamples = samples;
    offscreenWidth = width;
    offscreenHeight = height;
    smoothEdges = smooth;
    if (offscreen) Make(samples, width, height);
}

void GlFrameTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo()); }

GLuint GlFrameTarget::Resolve(GlShader& edges, GLuint emptyVao, int windowWidth, int windowHeight,
                              const std::function<void()>& handOver) {
    if (scene.colorTexture()) {
        if (!smooth.made()) return scene.colorTexture();
        SmoothEdges(edges, emptyVao);
        handOver();
        return smooth.colorTexture();
    }
    if (scene.made()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A multisampled blit cannot scale, so the 3D must have the window's size on this path.
        glBlitFramebuffer(0, 0, offscreenWidth, offscreenHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
    }
    return 0;
}

void GlFrameTarget::Make(int samples, int width, int height) {
    // A scaled frame is a texture: the window's last pass stretches it over the window.
    using Target = GlRenderTarget;
    const Target::Color color = samples ? Target::Color::Multisampled : Target::Color::Texture;
    bool complete = scene.Make({width, height, color, Target::Depth::Buffer, samples, GL_NEAREST});
    if (complete && !samples && smoothEdges)
        complete = smooth.Make({width, height, Target::Color::Texture, Target::Depth::None, 0, GL_LINEAR});
    // A half-made pair is dropped whole, so active() never reports a target without the smoothed
    // copy it needs.
    if (!complete) Free();
}

void GlFrameTarget::Free() {
    scene.Free();
    smooth.Free();
}

void GlFrameTarget::SmoothEdges(GlShader& edges, GLuint emptyVao) {
    glBindFramebuffer(GL_FRAMEBUFFER, smooth.fbo());
    glViewport(0, 0, offscreenWidth, offscreenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    edges.Use();
    edges.Set("uFrame", 0);
    edges.Set("uTexel", 1.0f / static_cast<float>(offscreenWidth), 1.0f / static_cast<float>(offscreenHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.colorTexture());
    // The corner reads fall between texels: each is the mean of four.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The core profile draws nothing without a vertex array bound, even when no attributes are
    // read.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Depth clears obey this mask too, so leaving it off would keep the next frame's depth from
    // being cleared.
    glDepthMask(GL_TRUE);
}

}  // namespace hw
