/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context, and feeds the engine its input,
 * display settings and sound. Open builds everything in order (SDL, window, context, renderer, UI)
 * and Close takes it down in reverse; an engine joins through Attach before or after Open. Each
 * frame then goes through PumpEvents, Render and Present, with FrameTime giving the step. Display
 * changes travel through the engine's display settings and their revision number, which
 * ApplyDisplay compares with the one it last applied. The Push methods put scripted input on SDL's
 * own paths, and the Compare methods draw a frame twice to check a cached drawing path against a
 * full one.
 */
#include "platform/desktop/DesktopHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/desktop/FontFinder.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/KeyNames.h"
#include "platform/desktop/QuietStderr.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlInput.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/UiFocus.h"

namespace hw {

namespace {

// Every size the first display reports, smallest first, each once.
std::vector<DisplayMode> ReadDisplayModes() {
    std::vector<DisplayMode> out;
    // SDL answers with a negative number on failure; the loop then does not run and the list stays
    // empty.
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
        DisplayMode d{m.w, m.h};
        // SDL lists a size once for each refresh rate and pixel format, so equal sizes are dropped
        // here.
        if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    }
    // Ordered by area, then by width: 1440 x 1000 and 1600 x 900 both cover 1,440,000 pixels, and
    // the narrower one goes first.
    std::sort(out.begin(), out.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return a.width * a.height < b.width * b.height ||
               (a.width * a.height == b.width * b.height && a.width < b.width);
    });
    return out;
}

// The longest step FrameTime reports, so a two-second stall moves the game on by a tenth of a
// second.
constexpr float MaxFrameSeconds = 0.1f;
// Limits for each side of the window. Open clamps a size to them, while ApplyDisplay refuses one
// outside them.
constexpr int MinWindowSide = 320;
constexpr int MaxWindowSide = 16384;

// A variable that is set but empty counts as not set.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// "3.3 (Core Profile) Mesa 22.3.6" and "4.6.0 NVIDIA 535" alike: the leading major.minor.
bool ParseGlVersion(const char* text, int& major, int& minor) {
    // glGetString can return null, which counts as unreadable. Otherwise everything before the
    // first digit is skipped, so "OpenGL ES 3.2" reads as 3 and 2; text without a "number.number"
    // there gives false.
    if (!text) return false;
    const char* p = text;
    while (*p && (*p < '0' || *p > '9')) ++p;  // GLES strings start with words
    return std::sscanf(p, "%d.%d", &major, &minor) == 2;
}

}  // namespace

// The other desktop parts the host drives each frame.
struct DesktopParts {
    GlRenderer renderer;
    UiRenderer ui;
    // True from a successful UI Init until Close. Drawing, event handling and shutdown of the UI
    // all test it.
    bool uiReady = false;
    SdlInput input;
    SdlAudio audio;
    // False while the game is muted, be it for want of a device or because sound was not asked
    // for. A device that appears later is opened only while this is false.
    bool audioOpen = false;
};

DesktopHost::DesktopHost() : parts(std::make_unique<DesktopParts>()) {}

// Defined here because destroying the unique_ptr needs the complete DesktopParts.
DesktopHost::~DesktopHost() { Close(); }

GlRenderer& DesktopHost::renderer() { return parts->renderer; }
long DesktopHost::UiRedraws() const { return parts->ui.redraws(); }
void DesktopHost::SetUiLayered(bool on) { parts->ui.layered = on; }
void DesktopHost::SetUiTiled(bool on) { parts->ui.tiled = on; }
// The share of the UI's tiles that are covered, from 0 to 1: 30 of 120 tiles give 0.25. With no
// tiles yet it answers 1, as if the whole window were covered, which also avoids dividing by zero.
double DesktopHost::UiCover() const {
    const UiTiles& tiles = parts->ui.tiles();
    const int all = tiles.columns() * tiles.rows();
    return all > 0 ? static_cast<double>(tiles.coveredCount()) / all : 1.0;
}

void DesktopHost::SetAdSource(std::function<AdNetworks()> source) {
    // The source is moved into the adapter and called anew each time the UI asks, so a change in
    // the networks shows without setting it again. An empty source yields a default AdNetworks.
    parts->ui.SetAdSource([source = std::move(source)] {
        AdNetworks n = source ? source() : AdNetworks{};
        AdScreen screen;
        screen.main = n.main;
        screen.fallback = n.fallback;
        screen.banners = std::move(n.banners);
        return screen;
    });
}

namespace {

// Names the display that was tried and did not answer.
std::string UnansweredDisplay() {
    std::string named;
    if (const char* x = std::getenv("DISPLAY"); x && *x) named = std::string("DISPLAY=") + x;
    // With both variables set the text reads, for example, "DISPLAY=:0 and
    // WAYLAND_DISPLAY=wayland-0".
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w)
        named += (named.empty() ? "" : " and ") + std::string("WAYLAND_DISPLAY=") + w;
    return "the display " + named + " does not answer (is its server running, and may this user use it?)";
}

}  // namespace

// Decides from the environment alone, without starting SDL, and returns an empty string when
// opening a window is worth trying. A forced offscreen or dummy driver is refused even if a
// display is named; whether a named display really answers is found out later, in Open.
std::string DesktopHost::DisplayProblem() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string forced = driver ? driver : "";
    const bool invisible = forced == "offscreen" || forced == "dummy";
    if (!invisible && (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"))) return {};
    std::string why =
        invisible ? "SDL_VIDEODRIVER=" + forced + " offers no window to look at"
                  : "there is no display to open the game window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return why +
           ".\n"
           "  Without a window:      haulway --headless --script FILE (or --frames N)\n"
           "  On a virtual display:  xvfb-run -a haulway";
}

bool DesktopHost::Open(const Options& options, std::string& error) {
    opts = options;
    // Checked before SDL starts, so this return has nothing to undo and an attached engine stays
    // attached.
    if (std::string problem = DisplayProblem(); !problem.empty()) {
        error = problem;
        return false;
    }
    // Mesa's software renderer has a "linear" shortcut for simple textured rectangles; with
    // our frames (the scaled 3D stretched over the window, the blended UI) it costs a quarter
    // of the frame more than its general path. A value the player set is kept.
    setenv("LP_PERF", "no_rast_linear,no_linear", 0);
    // Joysticks and controllers are opened by the input layer as they come and go.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = (std::getenv("SDL_VIDEODRIVER") ? std::string("cannot start the window system") : UnansweredDisplay()) +
                ": " + SDL_GetError() + "\n  Try: haulway --headless, or xvfb-run -a haulway";
        return false;
    }
    // From here on a failure must go through Close, which calls SDL_Quit only when this is set.
    videoStarted = true;
    LoadControllerMappings();
    // Held up for the whole run (the mixer opens and closes its own use of it), so a sound
    // device that appears later is announced and the game's sound comes back on.
    if (opts.sound) {
        QuietStderr quiet;
        // Failure here is no error for Open: the game still gets its window and plays without
        // sound.
        audioWatched = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // Nobody asked for a windowless driver: the display named in the environment did not
        // answer, and the window system fell back to one that shows nothing.
        error = std::getenv("SDL_VIDEODRIVER") ? std::string("the video driver '") + driver + "' shows no window"
                                               : UnansweredDisplay();
        error += "\n  Try: haulway --headless, or xvfb-run -a haulway";
        // The message is complete before this call because the driver name belongs to SDL, and
        // Close shuts SDL down.
        Close();
        return false;
    }

    // These must be set before the window is created, since SDL picks the window's pixel format
    // from them as well as the context version.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Without an engine attached yet, the default settings shape the window.
    DisplaySettings wanted;
    if (engine) wanted = engine->system.display;
    // The display's own sizes: the settings offer them, and a saved size it cannot show
    // becomes the nearest of them.
    const std::vector<DisplayMode> modes = ReadDisplayModes();
    const DisplayMode fit = DisplaySettings::Fit(modes, wanted.width, wanted.height);
    if (fit.width != wanted.width || fit.height != wanted.height) {
        if (engine)
            engine->log.Warn("window: the display cannot show " + std::to_string(wanted.width) + " x " +
                             std::to_string(wanted.height) + "; using its mode " + std::to_string(fit.width) + " x " +
                             std::to_string(fit.height));
        wanted.width = fit.width;
        wanted.height = fit.height;
    }
    // The mode list and the fitted size go back to the engine, so its settings agree with the
    // window about to open.
    if (engine) {
        engine->system.display.modes = modes;
        engine->system.display.width = wanted.width;
        engine->system.display.height = wanted.height;
    }
    // The clamped size goes to the window alone. Attach, at the end of Open, stores the size the
    // window really got.
    int w = std::clamp(wanted.width, MinWindowSide, MaxWindowSide);
    int h = std::clamp(wanted.height, MinWindowSide, MaxWindowSide);
    // With high DPI allowed, the drawable may have more pixels than the window has units, which is
    // why WindowSize and DrawableSize are kept apart.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (wanted.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdlWindow = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdlWindow) {
        error = std::string("cannot open the game window: ") + SDL_GetError();
        Close();
        return false;
    }
    glContext = SDL_GL_CreateContext(sdlWindow);
    if (!glContext) {
        // Ask for whatever the driver has, to tell the player what was found.
        std::string why = SDL_GetError();
        // Drops the 3.3 core request so that the second attempt can succeed with any context. The
        // first error was copied beforehand, as later SDL calls may replace it.
        SDL_GL_ResetAttributes();
        std::string found = "unknown";
        if (SDL_GLContext any = SDL_GL_CreateContext(sdlWindow)) {
            const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            found = std::string(r ? r : "?") + ", OpenGL " + (v ? v : "?");
            SDL_GL_DeleteContext(any);
        }
        error = "the game needs OpenGL 3.3 (core profile); this system offers " + found + " (" + why +
                ")\n  Try: haulway --headless";
        Close();
        return false;
    }
    const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glInfo = std::string(glRenderer ? glRenderer : "?") + ", OpenGL " + (glVersion ? glVersion : "?");
    int major = 0, minor = 0;
    // A context was created, but its reported version still decides. The minor number counts only
    // for major 3: 3.2 is refused, while 4.0 passes.
    if (!ParseGlVersion(glVersion, major, minor) || major < 3 || (major == 3 && minor < 3)) {
        error =
            "the game needs OpenGL 3.3 (core profile); this system offers " + glInfo + "\n  Try: haulway --headless";
        Close();
        return false;
    }
    // Acts on the current context, so it has to follow the context's creation.
    SDL_GL_SetSwapInterval(wanted.vsync ? 1 : 0);
    SetIcon(opts.iconPath);

    const std::string shaderDir =
        (std::filesystem::path(engine ? engine->assets.root : std::string("assets")) / "shaders").string();
    if (!parts->renderer.Init(shaderDir, error)) {
        // The right side is put together before the assignment, so the renderer's own message in
        // error survives at the end of the new one.
        error = "the renderer cannot start on " + glInfo + ": " + error;
        rendererFault = true;
        Close();
        return false;
    }
    std::string uiError;
    std::string fontPath = opts.fontPath;
    // A font given in the options wins and skips the search; fontSource is filled in only for a
    // font that was searched for.
    if (fontPath.empty()) {
        FontFinder::Found font = FontFinder::FindUiFont();
        if (font.path.empty()) {
            error = "the UI cannot start: no DejaVu Sans font found (install fonts-dejavu-core)";
            Close();
            return false;
        }
        fontPath = font.path;
        fontSource = font.path + " (from " + font.source + ")";
    }
    // Comes after the context checks because the UI draws with OpenGL. The flag also tells Close
    // whether there is a UI to shut down.
    parts->uiReady = parts->ui.Init(sdlWindow, fontPath, uiError);
    if (!parts->uiReady) {
        error = "the UI cannot start: " + uiError;
        Close();
        return false;
    }
    closed = false;
    // Zero marks that no frame has been timed, so time spent loading does not count as the first
    // frame's step.
    lastCounter = 0;
    // An engine attached before the window existed goes through Attach again, which now can read
    // the window's real size and open the sound.
    if (Engine* e = engine) Attach(*e);
    return true;
}

void DesktopHost::Attach(Engine& e) {
    // Also runs when the same engine is attached again; its sound is closed and its renderer
    // cleared before both are set up anew.
    if (engine) Detach();
    engine = &e;
    e.SetRenderer(this);
    // Focus is what the window's events say from here on; a window without a window manager
    // (a virtual display) never hears of focus, and counts as focused.
    e.system.windowFocused = true;
    if (e.system.keepScreenAwake) SDL_DisableScreenSaver();
    if (sdlWindow) {
        // The window as it is now, so the settings panel starts from the truth.
        Vec2 size = WindowSize();
        bool full = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        // In fullscreen the window has the desktop's size, so the stored width and height are left
        // alone as the size to return to.
        if (!full) {
            e.system.display.width = static_cast<int>(size.x);
            e.system.display.height = static_cast<int>(size.y);
        }
        e.system.display.fullscreen = full;
        // Marks the settings as already applied, since they were just read from the window.
        // ApplyDisplay then does nothing until the revision changes.
        appliedRevision = e.system.display.revision;
    }
    if (opts.sound && sdlWindow) {
        if (parts->audioOpen) parts->audio.Close();
        // If no device opens, the game runs muted and a later SDL_AUDIODEVICEADDED event tries
        // again.
        parts->audioOpen = parts->audio.Open(e);
    }
}

// Sound is closed while the engine it was opened for is still attached; only then is the pointer
// dropped.
void DesktopHost::Detach() {
    if (parts->audioOpen) {
        parts->audio.Close();
        parts->audioOpen = false;
    }
    if (engine) engine->SetRenderer(nullptr);
    engine = nullptr;
}

// Releases things in the reverse order of their making and clears each handle, so it can follow a
// half-finished Open or an earlier Close. It also detaches the engine, so a later Open needs
// Attach again for the game to run.
void DesktopHost::Close() {
    Detach();
    parts->input.CloseGamepads();
    if (virtualPad) {
        SDL_JoystickClose(virtualPad);
        virtualPad = nullptr;
    }
    // The UI and the renderer let go of their GL objects while the context still exists, so their
    // shutdown must come before its deletion.
    if (glContext) {
        if (parts->uiReady) parts->ui.Shutdown();
        parts->uiReady = false;
        parts->renderer.Shutdown();
        SDL_GL_DeleteContext(glContext);
        glContext = nullptr;
    }
    if (sdlWindow) {
        SDL_DestroyWindow(sdlWindow);
        sdlWindow = nullptr;
    }
    if (videoStarted) {
        SDL_Quit();  // every subsystem, the watched audio one too
        videoStarted = false;
        audioWatched = false;
    }
}

void DesktopHost::SetIcon(const std::string& path) {
    if (path.empty() || !sdlWindow) return;
    int w = 0, h = 0, channels = 0;
    // The flip setting is global to stb_image, so it is reset here in case other loading code
    // turned it on; SDL wants the top row first.
    stbi_set_flip_vertically_on_load(0);
    std::uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return;  // the window keeps the system's default icon
    // Asking stbi_load for 4 channels makes every pixel 4 bytes, hence 32 bits and a row of w * 4
    // bytes, whatever the image file holds.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        SDL_SetWindowIcon(sdlWindow, s);
        SDL_FreeSurface(s);
    }
    // The surface borrowed these pixels instead of copying them, so they are freed after it is
    // gone.
    stbi_image_free(pixels);
}

// The size in window units, the same units as mouse positions, or 0 x 0 without a window. Use it
// for input and settings, not for GL viewports.
Vec2 DesktopHost::WindowSize() const {
    int w = 0, h = 0;
    if (sdlWindow) SDL_GetWindowSize(sdlWindow, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// The size in real pixels: on a display scaled by two, a 1280 x 720 window may have a 2560 x 1440
// drawable. Rendering and reading pixels back use this one.
Vec2 DesktopHost::DrawableSize() const {
    int w = 0, h = 0;
    if (sdlWindow) SDL_GL_GetDrawableSize(sdlWindow, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void DesktopHost::ToggleFullscreen() {
    if (!engine) return;
    DisplaySettings& d = engine->system.display;
    d.fullscreen = !d.fullscreen;
    // Without a new revision ApplyDisplay would return early and the window would not change.
    ++d.revision;
    ApplyDisplay();
}

// Brings the window in line with the engine's display settings. Code that changes those settings
// must raise the revision; when it is unchanged, this costs one comparison, so it can run twice a
// frame.
void DesktopHost::ApplyDisplay() {
    if (!engine || !sdlWindow) return;
    DisplaySettings& d = engine->system.display;
    if (d.revision == appliedRevision) return;
    // Noted before the work is done, so a change that fails is warned about once and not on every
    // frame.
    appliedRevision = d.revision;
    bool isFull = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (d.fullscreen != isFull &&
        SDL_SetWindowFullscreen(sdlWindow, d.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine->log.Warn(std::string("window: cannot switch fullscreen: ") + SDL_GetError());
    // Size matters only for a windowed game; in fullscreen the stored one waits until the player
    // switches back.
    if (!d.fullscreen) {
        if (d.width < MinWindowSide || d.height < MinWindowSide || d.width > MaxWindowSide ||
            d.height > MaxWindowSide) {
            engine->log.Warn("window: size " + std::to_string(d.width) + "x" + std::to_string(d.height) +
                             " refused (each side " + std::to_string(MinWindowSide) + " to " +
                             std::to_string(MaxWindowSide) + "); the window keeps its size");
            // The refused numbers are replaced with the real size, so the settings do not go on
            // showing, say, 200 x 150.
            Vec2 size = WindowSize();
            d.width = static_cast<int>(size.x);
            d.height = static_cast<int>(size.y);
        } else {
            Vec2 size = WindowSize();
            if (static_cast<int>(size.x) != d.width || static_cast<int>(size.y) != d.height)
                SDL_SetWindowSize(sdlWindow, d.width, d.height);
        }
    }
    // Late swap tearing where the driver offers it, else plain vsync.
    if (d.vsync) {
        if (SDL_GL_SetSwapInterval(1) != 0) engine->log.Warn("window: vsync is not available here");
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

void DesktopHost::LoadControllerMappings() {
    for (const std::string& file : opts.controllerMappingFiles) {
        // Opened just to see whether it exists: a missing mapping file is normal and passed over
        // in silence, while one that opens but cannot be read as mappings is recorded as a
        // problem.
        if (FILE* f = std::fopen(file.c_str(), "rb"))
            std::fclose(f);
        else
            continue;  // none there: the built-in mappings serve
        // Returns the number of mappings added, or -1 on failure; zero is a valid result and is
        // noted like any other count.
        int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
        if (added < 0)
            mappingProblems.push_back("cannot read the gamepad mappings in " + file + ": " + SDL_GetError());
        else
            mappingNotes.push_back(std::to_string(added) + " gamepad mapping(s) from " + file);
    }
}

// Deals with what concerns the window itself before the UI and the game see the event. Setting
// consumed keeps the event from both; window and audio events are acted on here and still passed
// along.
void DesktopHost::HandleHostEvent(const SDL_Event& event, bool& consumed) {
    consumed = false;
    switch (event.type) {
        case SDL_QUIT:
            closed = true;
            consumed = true;
            break;
        case SDL_WINDOWEVENT:
            if (!engine) break;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine->system.windowFocused = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine->system.windowFocused = false;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
                // A resize by the player is the new wanted size; no revision, nothing to apply.
                engine->system.display.width = event.window.data1;
                engine->system.display.height = event.window.data2;
            }
            break;
        case SDL_AUDIODEVICEADDED:
            // A playback device appeared (plugged in, or its server started) while muted.
            if (!event.adevice.iscapture && opts.sound && engine && sdlWindow && !parts->audioOpen) {
                engine->log.Info("window: a sound device appeared, turning sound on");
                parts->audioOpen = parts->audio.Open(*engine);
            }
            break;
        case SDL_AUDIODEVICEREMOVED:
            // Only devices in use are reported gone: ours. Muted until another one appears.
            if (!event.adevice.iscapture && engine && parts->audioOpen) {
                engine->log.Warn("window: the sound device went away; the game plays on muted until one appears");
                parts->audio.Close();
                parts->audioOpen = false;
            }
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode k = event.key.keysym.sym;
            bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT);
            if (k == SDLK_F11 || altEnter) {
                // Holding the key sends repeats, which would flip the mode over and over. They are
                // ignored but still consumed.
                if (!event.key.repeat) ToggleFullscreen();
                consumed = true;
            }
            break;
        }
        case SDL_KEYUP: {
            SDL_Keycode k = event.key.keysym.sym;
            // The release is consumed as well, so the UI and the game do not get a key-up for a
            // key-down they were not shown.
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT)))
                consumed = true;
            break;
        }
        default:
            break;
    }
}

// Runs one frame of input: host first, then UI, then game. It returns false once the player has
// closed the window, and also when there is no window or engine, so a loop on it ends.
bool DesktopHost::PumpEvents() {
    if (!sdlWindow || !engine) return false;
    // Applies settings changed since the last pump, so the events below are measured against the
    // window's new size.
    ApplyDisplay();
    Engine& e = *engine;
    parts->input.BeginFrame(e);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        bool consumed = false;
        HandleHostEvent(event, consumed);
        if (consumed) continue;
        // Read again for each event, because a resize earlier in the same queue changes the size
        // that later positions refer to.
        Vec2 size = WindowSize();
        int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        // The UI layer sees each event first: a test ad's close button sits above the game.
        if (parts->uiReady && parts->ui.HandleEvent(event, e, w, h)) continue;
        parts->input.HandleEvent(event, e, w, h);
    }
    parts->input.EndEvents(e);
    // The menu focus walks the controls as the window shows them.
    e.focus.screenSize = WindowSize();
    // Applies at once what the events just handled may have changed, before this frame is drawn.
    ApplyDisplay();
    return !closed;
}

// Seconds since the previous call, from SDL's high-resolution counter. With a frequency of
// 1,000,000,000, a difference of 25,000,000 gives 0.025. Each call moves the mark, so call it once
// a frame.
float DesktopHost::FrameTime() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    // The first call has no earlier mark and assumes one frame at 60 per second.
    float seconds = 1.0f / 60.0f;
    if (lastCounter != 0)
        seconds = static_cast<float>(static_cast<double>(now - lastCounter) /
                                     static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    return std::clamp(seconds, 0.0f, MaxFrameSeconds);
}

// Draws the frame into the back buffer without showing it; Present does that. Keeping the two
// apart lets ReadWindow fetch the finished picture in between.
void DesktopHost::Render() {
    if (!sdlWindow || !engine) return;
    Vec2 size = DrawableSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    // GL queues its work, so a clock alone would time the queuing. Waiting for the queue to empty
    // before each reading charges the drawing to the right part, at the cost of a slower frame,
    // hence only when timing is on.
    if (timeParts) glFinish();
    auto begin = Clock::now();
    // The UI layer first, brought up to date when it changed; the 3D then takes it on its way
    // onto the window. Drawn straight instead, the UI goes over the finished 3D.
    const bool layered = parts->uiReady && parts->ui.layered;
    // Zero stands for no layer; the UI is then drawn over the 3D further down.
    const unsigned int layer = layered ? parts->ui.Draw(*engine, w, h) : 0;
    if (timeParts) {
        glFinish();
        // When the UI is not layered, nothing was drawn yet and this is close to zero; the real
        // time replaces it at the end.
        frameParts.uiMs = since(begin);
        begin = Clock::now();
    }
    parts->renderer.Render(*engine, w, h, layer, layered ? &parts->ui.tiles() : nullptr);
    if (timeParts) {
        glFinish();
        frameParts.sceneMs = since(begin);
        begin = Clock::now();
    }
    if (parts->uiReady && !layered) parts->ui.Draw(*engine, w, h);
    if (timeParts && !layered) {
        glFinish();
        frameParts.uiMs = since(begin);
    }
}

void DesktopHost::Present() {
    if (sdlWindow) SDL_GL_SwapWindow(sdlWindow);
}

// Returns the back buffer as tightly packed RGB, bottom row first. Call it after Render and before
// Present, since a swap leaves the back buffer's contents undefined.
std::vector<std::uint8_t> DesktopHost::ReadWindow() const {
    Vec2 size = DrawableSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // By default GL pads each row to a multiple of 4 bytes: at a width of 1366, a row of 4098
    // bytes would take 4100 and the read would run past the end of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Draws the frame with the tiled UI and again with tiling off, then compares the two. An empty
// result means identical pixels; any text is either a difference or the reason no comparison was
// made.
std::string DesktopHost::CompareUiComposite() {
    if (!sdlWindow || !engine) return "no game window";
    if (!parts->uiReady || !parts->ui.layered) return "the UI is not drawn through its layer";
    // No events are pumped and no game step is taken here between the two draws, so a difference
    // points to the drawing path.
    Render();
    const std::vector<std::uint8_t> tiled = ReadWindow();
    parts->ui.Invalidate();
    parts->ui.tiled = false;
    Render();
    parts->ui.tiled = true;
    return Difference(tiled, ReadWindow());
}

std::string DesktopHost::CompareShadowCache() {
    if (!sdlWindow || !engine) return "no game window";
    Render();
    // Asked after a Render, because the answer concerns the frame just drawn. Without a shadow map
    // the comparison would prove nothing, so that is reported instead of a match.
    if (!parts->renderer.shadowsDrawn()) return "the frame has no shadow map";
    const std::vector<std::uint8_t> kept = ReadWindow();
    // Makes the second frame draw its shadows afresh, to be held against the first, which could
    // use kept ones.
    parts->renderer.RedrawShadows();
    Render();
    return Difference(kept, ReadWindow());
}

std::string DesktopHost::Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) const {
    const int w = static_cast<int>(DrawableSize().x);
    long differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 3)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            if (differing++ == 0) first = i / 3;
    if (differing == 0) return "";
    const int x = static_cast<int>(first % static_cast<size_t>(w)),
              y = static_cast<int>(first / static_cast<size_t>(w));
    // Turns the bottom-up row into one counted from the top. In an 800 x 600 window, index 1605 is
    // x 5 in row 2 from the bottom, reported as 5,597.
    return std::to_string(differing) + " pixels differ, the first at " + std::to_string(x) + "," +
           std::to_string(static_cast<int>(DrawableSize().y) - 1 - y) + " (from the top-left corner)";
}

// Saves what Render last left in the back buffer, so it belongs before Present. It draws nothing
// itself.
bool DesktopHost::SaveScreenshot(const std::string& path, std::string& error) {
    if (!sdlWindow) {
        error = "no window to take a screenshot of";
        return false;
    }
    Vec2 size = DrawableSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    const std::vector<std::uint8_t> pixels = ReadWindow();
    // GL's rows go bottom-up; a PNG's top-down.
    std::vector<std::uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 3;
    // Row 0 of the read goes to the last row of the image: with a height of 600, row 0 lands in
    // 599 and row 599 in 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row], &pixels[static_cast<size_t>(y) * row], row);
    if (!stbi_write_png(path.c_str(), w, h, 3, flipped.data(), static_cast<int>(row))) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

// Queues a left click at a point in window units, not drawable pixels. Nothing happens until the
// next PumpEvents, where it takes the same way through host, UI and game as a real click.
void DesktopHost::PushClick(Vec2 windowPoint) {
    if (!sdlWindow) return;
    Uint32 id = SDL_GetWindowID(sdlWindow);
    int x = static_cast<int>(windowPoint.x), y = static_cast<int>(windowPoint.y);
    SDL_Event e{};
    // The motion goes first, so that code tracking the pointer has it at the point when the button
    // goes down.
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
    // Press and release are queued together, so one pump normally delivers the whole click.
    for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = id;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
}

// Queues one key change for the next PumpEvents and returns false for an unknown key name or a
// missing window. A press stays down until the caller sends the matching release.
bool DesktopHost::PushKey(std::string_view gameKey, bool down) {
    std::optional<SDL_Keycode> key = SdlInput::KeycodeFor(gameKey);
    if (!key || !sdlWindow) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(sdlWindow);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = *key;
    // The modifier field stays zero, so a Return pushed here does not count as Alt+Enter in
    // HandleHostEvent.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(*key);
    SDL_PushEvent(&e);
    return true;
}

// Looks the button up by its game name, then sets it on a virtual gamepad that is plugged in at
// first use and kept until Close. On failure, error says which of these steps went wrong.
bool DesktopHost::PushPadButton(std::string_view button, bool down, std::string& error) {
    std::optional<SDL_GameControllerButton> which;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && !which; ++b)
        if (KeyNames::ForButton(static_cast<SDL_GameControllerButton>(b)) == button)
            which = static_cast<SDL_GameControllerButton>(b);
    if (!which) {
        error = "no gamepad button is called '" + std::string(button) + "'";
        return false;
    }
    if (!virtualPad) {
        // A gamepad of the standard layout: its buttons and axes are the controller's own.
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        // One bit for each button and axis present. The d-pad's right button is number 14, so
        // there are 15 buttons and the mask is 0x7FFF; six axes give 0x3F.
        desc.button_mask = (1u << (SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1)) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Haulway script gamepad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) virtualPad = SDL_JoystickOpen(index);
        if (!virtualPad) {
            error = std::string("cannot plug in a virtual gamepad: ") + SDL_GetError();
            return false;
        }
    }
    // Changes the pad's state; the event reaches the game when the next event poll updates the
    // joysticks. A named button beyond the pad's 15 is refused here and reported.
    if (SDL_JoystickSetVirtualButton(virtualPad, *which, down ? 1 : 0) != 0) {
        error = std::string("cannot press the virtual gamepad's ") + std::string(button) + ": " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace hw
