// Rectangles of the window given in its pixels (from the bottom-left corner): the runs of
// tiles the window's last pass draws, each with or without the UI layer over it. The frame is
// read through an interpolated coordinate (a software renderer copies such rectangles on its
// fast path).
layout(location = 0) in vec2 aPos;
uniform vec2 uWindow;   // the window's size in pixels
out vec2 vUv;
void main() {
    vUv = aPos / uWindow;
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
