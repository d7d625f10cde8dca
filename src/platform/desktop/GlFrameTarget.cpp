#include "platform/desktop/GlFrameTarget.h"

#include "platform/desktop/GlShader.h"

namespace hw {

void GlFrameTarget::Ensure(int samples, int width, int height, bool offscreen, bool smooth) {
    if (samples == offscreenSamples && offscreen == (offscreenFbo != 0) && smooth == smoothEdges &&
        (!offscreen || (width == offscreenWidth && height == offscreenHeight)))
        return;
    Free();
    offscreenSamples = samples;
    offscreenWidth = width;
    offscreenHeight = height;
    smoothEdges = smooth;
    if (offscreen) Make(samples, width, height);
}

void GlFrameTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo); }

GLuint GlFrameTarget::Resolve(GlShader& edges, GLuint emptyVao, int windowWidth, int windowHeight,
                              const std::function<void()>& handOver) {
    if (scaledColor) {
        if (!smoothColor) return scaledColor;
        SmoothEdges(edges, emptyVao);
        handOver();
        return smoothColor;
    }
    if (offscreenFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreenFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, offscreenWidth, offscreenHeight, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
    }
    return 0;
}

void GlFrameTarget::Make(int samples, int width, int height) {
    glGenFramebuffers(1, &offscreenFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo);
    if (samples) {
        glGenRenderbuffers(1, &msaaColor);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    } else {
        // A scaled frame is a texture: it reaches the window as one textured rectangle.
        glGenTextures(1, &scaledColor);
        glBindTexture(GL_TEXTURE_2D, scaledColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledColor, 0);
    }
    glGenRenderbuffers(1, &offscreenDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && !samples && smoothEdges) {
        glGenFramebuffers(1, &smoothFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo);
        glGenTextures(1, &smoothColor);
        glBindTexture(GL_TEXTURE_2D, smoothColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothColor, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Free();
}

void GlFrameTarget::Free() {
    if (offscreenFbo) glDeleteFramebuffers(1, &offscreenFbo);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (offscreenDepth) glDeleteRenderbuffers(1, &offscreenDepth);
    if (scaledColor) glDeleteTextures(1, &scaledColor);
    if (smoothFbo) glDeleteFramebuffers(1, &smoothFbo);
    if (smoothColor) glDeleteTextures(1, &smoothColor);
    offscreenFbo = msaaColor = offscreenDepth = scaledColor = smoothFbo = smoothColor = 0;
}

void GlFrameTarget::SmoothEdges(GlShader& edges, GLuint emptyVao) {
    glBindFramebuffer(GL_FRAMEBUFFER, smoothFbo);
    glViewport(0, 0, offscreenWidth, offscreenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    edges.Use();
    edges.Set("uFrame", 0);
    edges.Set("uTexel", 1.0f / static_cast<float>(offscreenWidth), 1.0f / static_cast<float>(offscreenHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scaledColor);
    // The corner reads fall between texels: each is the mean of four.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthMask(GL_TRUE);
}

}  // namespace hw
