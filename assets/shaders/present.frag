in vec2 vUv;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = texture(uFrame, vUv); }
