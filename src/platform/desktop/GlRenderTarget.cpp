/*
 * Builds a framebuffer object with its colour and depth attachments from a Layout, and deletes
 * them again. Make first drops what an earlier call built, then attaches at most one colour and
 * one depth image and asks the driver whether the result is complete. Both methods share the five
 * GL names, where 0 means nothing is held, so Free serves equally for a rebuild, a failed build
 * and the final release.
 */
#include "platform/desktop/GlRenderTarget.h"

namespace hw {

bool GlRenderTarget::Make(const Layout& layout) {
    // The old names must go before new ones are generated over them, or their GL objects would
    // leak.
    Free();
    size = layout;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    switch (layout.color) {
        case Color::Texture:
            glGenTextures(1, &colorTex);
            glBindTexture(GL_TEXTURE_2D, colorTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, layout.width, layout.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            // Only mip level 0 exists, and GL's default minifying filter reads mipmaps, so without
            // a filter set here the texture would be incomplete for sampling.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, layout.filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, layout.filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
            break;
        case Color::Multisampled:
            glGenRenderbuffers(1, &colorBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, layout.samples, GL_RGBA8, layout.width, layout.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
            break;
        case Color::None:
            // With no colour image attached, drawing and reading colour are turned off; this state
            // belongs to the bound framebuffer, so the window's is untouched.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            break;
    }
    switch (layout.depth) {
        case Depth::Buffer:
            glGenRenderbuffers(1, &depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
            // Colour and depth must have equal sample counts or the framebuffer is incomplete: a
            // multisampled layout with samples 4 gets 4 here, while a colour texture gets 0, which
            // is plain storage.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, layout.color == Color::Multisampled ? layout.samples : 0,
                                             GL_DEPTH_COMPONENT24, layout.width, layout.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
            break;
        case Depth::ShadowTexture:
            glGenTextures(1, &depthTex);
            glBindTexture(GL_TEXTURE_2D, depthTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, layout.width, layout.height, 0, GL_DEPTH_COMPONENT,
                         GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // A shadow sampler then reads the comparison's result, not the depth: against a stored
            // 0.5, a reference of 0.4 passes as 1 and 0.6 fails as 0.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
            break;
        case Depth::None:
            break;
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Success or failure, framebuffer 0 is left bound, so a caller must bind its own target again
    // before drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Free();
    return complete;
}

void GlRenderTarget::Free() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colorTex) glDeleteTextures(1, &colorTex);
    if (colorBuffer) glDeleteRenderbuffers(1, &colorBuffer);
    if (depthTex) glDeleteTextures(1, &depthTex);
    if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
    // Zeroed names make a second call do nothing and turn made() false, so width() and height()
    // report 0 although size keeps the last layout.
    framebuffer = colorTex = colorBuffer = depthTex = depthBuffer = 0;
}

}  // namespace hw
