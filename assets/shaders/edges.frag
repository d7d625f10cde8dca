// The 3D frame's edges smoothed after the fact: where the brightness changes across a pixel's
// corners, the frame is read again along the edge and blended (four corner reads between
// texels, so eight texels, then two or four along the edge). Flat areas keep their one read.
in vec2 vUv;
uniform sampler2D uFrame;
uniform vec2 uTexel;   // one texel of uFrame
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uFrame, vUv).rgb;
    float lNW = Luma(texture(uFrame, vUv + vec2(-0.5, -0.5) * uTexel).rgb);
    float lNE = Luma(texture(uFrame, vUv + vec2(0.5, -0.5) * uTexel).rgb);
    float lSW = Luma(texture(uFrame, vUv + vec2(-0.5, 0.5) * uTexel).rgb);
    float lSE = Luma(texture(uFrame, vUv + vec2(0.5, 0.5) * uTexel).rgb);
    float lM = Luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.04, lMax * 0.12)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -6.0, 6.0) * uTexel;
    vec3 a = 0.5 * (texture(uFrame, vUv - dir * (1.0 / 6.0)).rgb + texture(uFrame, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uFrame, vUv - dir * 0.5).rgb + texture(uFrame, vUv + dir * 0.5).rgb);
    float lB = Luma(b);
    fragColor = vec4(lB < lMin || lB > lMax ? a : b, 1.0);
}
