// The 3D frame stretched over the window, one read per window pixel. With OVERLAY, the UI
// layer (its colours already weighted by their cover) is laid over the 3D in the same pass:
// one read more per pixel, only where the UI is.
in vec2 vUv;
uniform sampler2D uFrame;
#ifdef OVERLAY
uniform sampler2D uOverlay;   // the window's size: read pixel for pixel
#endif
out vec4 fragColor;
void main() {
    vec4 c = texture(uFrame, vUv);
#ifdef OVERLAY
    vec4 ui = texelFetch(uOverlay, ivec2(gl_FragCoord.xy), 0);
    c = vec4(ui.rgb + c.rgb * (1.0 - ui.a), 1.0);
#endif
    fragColor = c;
}
