#include "platform/desktop/UiRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include HAULWAY_IMGUI_SDL_BACKEND  // the SDL2 backend header: its name changed between releases
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/core/Engine.h"
#include "platform/desktop/IconPixels.h"
#include "platform/desktop/ProceduralTexture.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"

namespace hw {

namespace {

// The sizes the font is rasterised at; other sizes scale the nearest one.
constexpr float FontSizes[] = {18, 28, 42, 64, 96};

// A finished load keeps its full bar on screen for a few frames, so a fast load does not
// flicker; counted in frames, so a run of counted frames draws the same each time.
constexpr int LoadingLingerFrames = 20;

ImU32 ToImColor(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Shades the vertices [first, end) of `dl` from `top` at `from` to `bottom` at `to`, keeping
// each vertex's own alpha (so a rounded shape's smoothed edge stays smooth).
void ShadeVertsLinear(ImDrawList& dl, int first, int end, ImVec2 from, ImVec2 to, Color top, Color bottom) {
    const ImVec2 d(to.x - from.x, to.y - from.y);
    const float length2 = d.x * d.x + d.y * d.y;
    const float inv = length2 > 0.0f ? 1.0f / length2 : 0.0f;
    for (int i = first; i < end; ++i) {
        ImDrawVert& v = dl.VtxBuffer[i];
        float t = ((v.pos.x - from.x) * d.x + (v.pos.y - from.y) * d.y) * inv;
        t = std::clamp(t, 0.0f, 1.0f);
        const float alpha = static_cast<float>((v.col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
        const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                      alpha};
        v.col = ToImColor(c);
    }
}

bool Readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good() && in.peek() != std::ifstream::traits_type::eof();
}

bool IsPointerDown(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN; }
bool IsPointerUp(const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP; }
bool IsPointer(const SDL_Event& e) {
    return IsPointerDown(e) || IsPointerUp(e) || e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION ||
           e.type == SDL_MOUSEWHEEL || e.type == SDL_MULTIGESTURE;
}

}  // namespace

UiRenderer::UiRenderer()
    : builder([this](std::string_view text, float pixels, bool isBold) { return Measure(text, pixels, isBold); }) {}

UiRenderer::~UiRenderer() { Shutdown(); }

bool UiRenderer::Init(SDL_Window* sdlWindow, const std::string& fontPath, std::string& error) {
    Shutdown();
    if (!sdlWindow) {
        error = "no window to draw the UI in";
        return false;
    }
    void* context = SDL_GL_GetCurrentContext();
    if (!context) {
        error = "the window has no current OpenGL context for the UI";
        return false;
    }
    // Checked here: the font loader stops the program on a file it cannot read.
    if (!Readable(fontPath)) {
        error = "cannot read the UI font " + fontPath;
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the UI layer is saved
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

    // A bold face beside the regular one when the font's family has it.
    std::filesystem::path boldPath =
        std::filesystem::path(fontPath).parent_path() / (std::filesystem::path(fontPath).stem().string() + "-Bold.ttf");
    const bool haveBold = Readable(boldPath.string());
    io.Fonts->TexDesiredWidth = 4096;
    io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;  // a third less texture for the same glyphs
    for (float size : FontSizes) {
        ImFontConfig config;
        config.OversampleH = size < 30 ? 2 : 1;
        config.OversampleV = 1;
        ImFont* f = io.Fonts->AddFontFromFileTTF(fontPath.c_str(), size, &config);
        if (!f) {
            error = "cannot load the UI font " + fontPath;
            ImGui::DestroyContext();
            return false;
        }
        regular.push_back({size, f});
        if (haveBold)
            if (ImFont* b = io.Fonts->AddFontFromFileTTF(boldPath.string().c_str(), size, &config))
                bold.push_back({size, b});
    }
    if (!io.Fonts->Build()) {
        error = "cannot build the UI font atlas from " + fontPath;
        regular.clear();
        bold.clear();
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(sdlWindow, context)) {
        error = "the UI layer could not attach to the window";
        regular.clear();
        bold.clear();
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        error = "the UI layer could not start on this OpenGL";
        ImGui_ImplSDL2_Shutdown();
        regular.clear();
        bold.clear();
        ImGui::DestroyContext();
        return false;
    }
    window = sdlWindow;
    ready = true;
    return true;
}

void UiRenderer::Shutdown() {
    if (!ready) return;
    for (auto& [key, p] : pictures) glDeleteTextures(1, &p.id);
    pictures.clear();
    layer.Free();
    layerValid = false;
    shown.clear();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    regular.clear();
    bold.clear();
    window = nullptr;
    ready = false;
}

UiRenderer::Picture UiRenderer::PictureFor(const Texture& texture) const {
    // Keyed by what the picture looks like, not by the asset's address: a restart reads the
    // assets anew.
    char tint[64];
    std::snprintf(tint, sizeof tint, "|%.3f,%.3f,%.3f,%.3f|%d", texture.tint.r, texture.tint.g, texture.tint.b,
                  texture.tint.a, texture.width);
    const std::string key = texture.pattern + "|" + texture.file + tint;
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    Picture p;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (IconPixels::IsIcon(texture.pattern)) {
        w = h = std::clamp(texture.width, 16, 256);
        pixels = IconPixels::Draw(texture.pattern, w);
    } else {
        ProceduralTexture t = ProceduralTexture::Make(texture);
        w = t.width;
        h = t.height;
        pixels = std::move(t.rgba);
        p.flipped = true;
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &p.id);
    glBindTexture(GL_TEXTURE_2D, p.id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    pictures.emplace(key, p);
    return p;
}

float UiRenderer::Measure(std::string_view text, float pixels, bool isBold) const {
    ImFont* f = FontFor(pixels, isBold);
    if (!f) return static_cast<float>(text.size()) * pixels * 0.5f;
    return f->CalcTextSizeA(pixels, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

ImFont* UiRenderer::FontFor(float points, bool isBold) const {
    const auto& set = isBold && !bold.empty() ? bold : regular;
    if (set.empty()) return nullptr;
    // The smallest face at least as large, so text is scaled down rather than blown up.
    for (const auto& f : set)
        if (f.pixels >= points) return f.font;
    return set.back().font;
}

std::optional<AdCard> UiRenderer::ShowingCard() const {
    if (!adSource) return std::nullopt;
    AdScreen screen = adSource();
    if (screen.main)
        if (auto card = screen.main->ShowingCard()) return card;
    if (screen.fallback)
        if (auto card = screen.fallback->ShowingCard()) return card;
    return std::nullopt;
}

UiDrawList UiRenderer::BuildFrame(Engine& engine, Vec2 size) {
    swallowReleases = false;  // a new frame: the closing gesture's events have all come
    UiDrawList list = builder.Build(engine, size);
    AdScreen screen = adSource ? adSource() : AdScreen{};
    for (const BannerState& banner : screen.banners) overlay.AddBanner(list, banner, size);

    if (auto progress = engine.scenes().AsyncLoadProgress()) {
        overlay.AddLoading(list, *progress, size);
        loadingLinger = LoadingLingerFrames;
    } else if (loadingLinger > 0) {
        --loadingLinger;
        overlay.AddLoading(list, 1.0f, size);
    }

    std::optional<AdCard> card;
    if (screen.main) card = screen.main->ShowingCard();
    if (!card && screen.fallback) card = screen.fallback->ShowingCard();
    if (card)
        overlay.AddCard(list, *card, size, closePressed, engine.input.lastDevice != InputDevice::Pointer);
    else
        closePressed = false;
    return list;
}

void UiRenderer::EnsureLayer(int width, int height) {
    if (layer.made() && width == layer.width() && height == layer.height()) return;
    layer.Make({width, height, GlRenderTarget::Color::Texture, GlRenderTarget::Depth::None, 0, GL_NEAREST});
    layerValid = false;
}

namespace {
bool SameCommand(const UiDrawCommand& a, const UiDrawCommand& b) {
    return a.kind == b.kind && a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y &&
           a.color == b.color && a.color2 == b.color2 && a.rounding == b.rounding && a.thickness == b.thickness &&
           a.fontPixels == b.fontPixels && a.bold == b.bold && a.texture == b.texture && a.text == b.text;
}

// The pixels a command can touch: its box (a line's two ends, a text's measured extent),
// widened by its thickness and the edge smoothing, a text's by a quarter of its size for glyphs
// that reach past their measured line (accents, tails, a bold face's overhang).
struct Box {
    float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
    bool empty() const { return x1 < x0; }
    void Add(const UiDrawCommand& c) {
        const float pad = 2 + (c.kind == UiDrawKind::Line || c.kind == UiDrawKind::Frame ? c.thickness : 0.0f) +
                          (c.kind == UiDrawKind::Text ? c.fontPixels * 0.25f : 0.0f);
        x0 = std::min({x0, c.min.x - pad, c.max.x - pad});
        y0 = std::min({y0, c.min.y - pad, c.max.y - pad});
        x1 = std::max({x1, c.min.x + pad, c.max.x + pad});
        y1 = std::max({y1, c.min.y + pad, c.max.y + pad});
    }
};

// A part of the layer in whole pixels, from the top-left corner, [x0, x1) x [y0, y1).
struct LayerRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const LayerRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Touches(const Box& b) const {
        return b.x0 < static_cast<float>(x1) && static_cast<float>(x0) < b.x1 && b.y0 < static_cast<float>(y1) &&
               static_cast<float>(y0) < b.y1;
    }
};

// What of the layer is to be drawn again: the box of each command that differs, old and new,
// cut to the window; boxes that overlap are drawn as one, so no pixel is drawn twice.
std::vector<LayerRect> DirtyRects(const UiDrawList& now, const UiDrawList& before, int width, int height) {
    std::vector<LayerRect> rects;
    for (size_t i = 0; i < now.size(); ++i) {
        if (SameCommand(now[i], before[i])) continue;
        Box box;
        box.Add(now[i]);
        box.Add(before[i]);
        LayerRect r{std::clamp(static_cast<int>(std::floor(box.x0)), 0, width),
                    std::clamp(static_cast<int>(std::floor(box.y0)), 0, height),
                    std::clamp(static_cast<int>(std::ceil(box.x1)), 0, width),
                    std::clamp(static_cast<int>(std::ceil(box.y1)), 0, height)};
        if (r.x1 > r.x0 && r.y1 > r.y0) rects.push_back(r);
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].Overlaps(rects[j])) {
                    rects[i] = {std::min(rects[i].x0, rects[j].x0), std::min(rects[i].y0, rects[j].y0),
                                std::max(rects[i].x1, rects[j].x1), std::max(rects[i].y1, rects[j].y1)};
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    return rects;
}

// The tiles a list of commands paints on. A command with no colour paints nothing.
void CoverTiles(UiTiles& tiles, const UiDrawList& list, int width, int height) {
    tiles.Reset(width, height);
    for (const UiDrawCommand& c : list) {
        if (c.color.a <= 0 && (c.kind != UiDrawKind::Gradient || c.color2.a <= 0)) continue;
        Box box;
        box.Add(c);
        tiles.Cover(box.x0, box.y0, box.x1, box.y1);
    }
}
}  // namespace

unsigned int UiRenderer::Draw(Engine& engine, int drawableWidth, int drawableHeight) {
    if (!ready || drawableWidth <= 0 || drawableHeight <= 0) return 0;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    UiDrawList list = BuildFrame(engine, {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    // The UI layer counts in window points; on a high-density screen the drawable is larger.
    const ImGuiIO& io = ImGui::GetIO();
    float sx = io.DisplaySize.x > 0 ? io.DisplaySize.x / static_cast<float>(drawableWidth) : 1.0f;
    float sy = io.DisplaySize.y > 0 ? io.DisplaySize.y / static_cast<float>(drawableHeight) : 1.0f;
    if (!layered) {
        Emit(*ImGui::GetBackgroundDrawList(), list, sx, sy);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        layerValid = false;
        ++redrawCount;
        return 0;
    }
    EnsureLayer(drawableWidth, drawableHeight);
    if (!layer.made()) {
        // A driver that cannot draw into a texture: the UI goes straight over the 3D from now on.
        ImGui::EndFrame();
        layered = false;
        return 0;
    }
    if (wholeWindow.windowWidth() != drawableWidth || wholeWindow.windowHeight() != drawableHeight) {
        wholeWindow.Reset(drawableWidth, drawableHeight);
        wholeWindow.CoverAll();
    }
    // What changed since the layer was drawn: the boxes of the commands that differ, old and
    // new; all of it when the list's shape changed. Only those parts are drawn again (a speed
    // read-out that ticks costs its own box, not the whole screen, nor everything between it
    // and the clock).
    std::vector<LayerRect> dirty;
    if (!layerValid || list.size() != shown.size())
        dirty.push_back({0, 0, drawableWidth, drawableHeight});
    else
        dirty = DirtyRects(list, shown, drawableWidth, drawableHeight);
    if (dirty.empty()) {
        ImGui::EndFrame();  // nothing new to draw on the screen: the layer already shows it
        shown = std::move(list);
        CoverTiles(layerTiles, shown, drawableWidth, drawableHeight);
        return layer.colorTexture();
    }
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    // In each changed part, everything of the UI that reaches into it is drawn again, clipped
    // to it: what lies under and over it there comes out as before.
    UiDrawList within;
    for (const LayerRect& r : dirty) {
        within.clear();
        for (const UiDrawCommand& c : list) {
            Box box;
            box.Add(c);
            if (r.Touches(box)) within.push_back(c);
        }
        dl.PushClipRect(ImVec2(static_cast<float>(r.x0) * sx, static_cast<float>(r.y0) * sy),
                        ImVec2(static_cast<float>(r.x1) * sx, static_cast<float>(r.y1) * sy));
        Emit(dl, within, sx, sy);
        dl.PopClipRect();
    }
    ImGui::Render();
    // Drawn over a cleared part of the layer with the UI's own blending, each pixel ends up
    // as its colour weighted by its cover, and its cover.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, layer.fbo());
    glViewport(0, 0, drawableWidth, drawableHeight);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    for (const LayerRect& r : dirty) {
        glScissor(r.x0, drawableHeight - r.y1, r.x1 - r.x0, r.y1 - r.y0);  // GL counts rows from the bottom
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    shown = std::move(list);
    CoverTiles(layerTiles, shown, drawableWidth, drawableHeight);
    layerValid = true;
    ++redrawCount;
    return layer.colorTexture();
}

void UiRenderer::Emit(ImDrawList& dl, const UiDrawList& commands, float sx, float sy) const {
    const float s = std::min(sx, sy);
    for (const UiDrawCommand& c : commands) {
        ImVec2 a(c.min.x * sx, c.min.y * sy), b(c.max.x * sx, c.max.y * sy);
        const float rounding = std::min(c.rounding * s, std::min(b.x - a.x, b.y - a.y) * 0.5f);
        switch (c.kind) {
            case UiDrawKind::Rect:
                dl.AddRectFilled(a, b, ToImColor(c.color), rounding);
                break;
            case UiDrawKind::Gradient: {
                // One shape, its vertices shaded top to bottom: no seams where parts would meet.
                const int first = dl.VtxBuffer.Size;
                dl.AddRectFilled(a, b, ToImColor(c.color), rounding);
                ShadeVertsLinear(dl, first, dl.VtxBuffer.Size, a, ImVec2(a.x, b.y), c.color, c.color2);
                break;
            }
            case UiDrawKind::Picture: {
                if (!c.texture) break;
                Picture p = PictureFor(*c.texture);
                ImTextureID id = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(p.id));
                dl.AddImage(id, a, b, ImVec2(0, p.flipped ? 1.0f : 0.0f), ImVec2(1, p.flipped ? 0.0f : 1.0f),
                            ToImColor(c.color));
                break;
            }
            case UiDrawKind::Frame:
                dl.AddRect(a, b, ToImColor(c.color), rounding, 0, std::max(1.0f, c.thickness * s));
                break;
            case UiDrawKind::Circle:
                dl.AddCircleFilled(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f),
                                   std::min(b.x - a.x, b.y - a.y) * 0.5f, ToImColor(c.color));
                break;
            case UiDrawKind::Line: {
                // The ends are the command's two points; round caps so joined bars meet cleanly.
                const float width = std::max(1.0f, c.thickness * s);
                const ImU32 color = ToImColor(c.color);
                dl.AddLine(a, b, color, width);
                dl.AddCircleFilled(a, width * 0.5f, color);
                dl.AddCircleFilled(b, width * 0.5f, color);
                break;
            }
            case UiDrawKind::Text: {
                float points = c.fontPixels * sy;
                ImFont* f = FontFor(points, c.bold);
                if (!f || points <= 0) break;
                dl.AddText(f, points, a, ToImColor(c.color), c.text.data(), c.text.data() + c.text.size());
                break;
            }
        }
    }
}

bool UiRenderer::HandleEvent(const SDL_Event& event, Engine& engine, int windowWidth, int windowHeight) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_CONTROLLERBUTTONDOWN) return CardKey(event);
    if (!IsPointer(event)) return false;
    if (swallowReleases && IsPointerUp(event)) return true;
    std::optional<AdCard> card = ShowingCard();
    if (!card) {
        closePressed = false;
        return false;
    }
    // Touches also arrive as mouse events made from them; the finger events are enough.
    if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
        event.button.which == SDL_TOUCH_MOUSEID)
        return true;
    Vec2 window{static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    Vec2 at;
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        if (event.button.button != SDL_BUTTON_LEFT) return true;
        at = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    } else if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP) {
        at = {event.tfinger.x * window.x, event.tfinger.y * window.y};
    } else {
        return true;  // the card takes every pointer movement while it covers the game
    }
    OverlayBuilder::CardLayout layout = OverlayBuilder::LayoutCard(window);
    const bool onClose = layout.close.Contains(at) && OverlayBuilder::CanClose(*card);
    if (IsPointerDown(event)) {
        closePressed = onClose;
        return true;
    }
    if (closePressed && onClose) {
        // The same ending a script's finish gives: completed, as the countdown ran out.
        AdScreen screen = adSource();
        if (screen.main && screen.main->ShowingCard())
            screen.main->Close();
        else if (screen.fallback)
            screen.fallback->Close();
        swallowReleases = true;
    }
    closePressed = false;
    return true;
}

bool UiRenderer::CardKey(const SDL_Event& event) {
    std::optional<AdCard> card = ShowingCard();
    if (!card) return false;
    // Keyboard and gamepad players close the card as the button does, once it may close: Enter,
    // Space or Escape, A or B. Every press is the card's while it covers the game (a back key
    // must not go on to the paused menu); releases pass, so no key stays held down.
    bool close = false;
    if (event.type == SDL_KEYDOWN) {
        SDL_Keycode k = event.key.keysym.sym;
        close = !event.key.repeat && (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE || k == SDLK_ESCAPE);
    } else {
        close = event.cbutton.button == SDL_CONTROLLER_BUTTON_A || event.cbutton.button == SDL_CONTROLLER_BUTTON_B;
    }
    if (close && OverlayBuilder::CanClose(*card)) {
        AdScreen screen = adSource();
        if (screen.main && screen.main->ShowingCard())
            screen.main->Close();
        else if (screen.fallback)
            screen.fallback->Close();
    }
    return true;
}

}  // namespace hw
