#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/FallbackAdNetwork.h"
#include "platform/ads/MainAdNetwork.h"
#include "platform/ads/MainAdSimulation.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

struct SDL_Window;
struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;
union SDL_Event;

namespace hw {

class GlRenderer;
struct DesktopParts;

// The game's desktop window: SDL video with an OpenGL 3.3 core context, the event pump that
// feeds the UI layer and device input, the measured frame time, and the frame's drawing (the
// 3D scene, then the UI) as the engine's renderer. Applies the display settings the settings
// panel writes and reports the window's focus to the engine.
class DesktopHost : public FrameRenderer {
public:
    struct Options {
        std::string title = "Haulway";
        std::string iconPath;  // a PNG; none when empty or unreadable
        std::string fontPath;  // the UI's font file; found through the font configuration when empty
        bool sound = true;
        // Gamepad mapping files (one mapping a line, as the window system reads them), loaded
        // in order at start; a missing file is skipped, a broken one logged.
        std::vector<std::string> controllerMappingFiles;
    };

    DesktopHost();
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Why no window can open here (no display to show it on), or empty. Reads only the
    // environment: SDL's video is not touched.
    static std::string DisplayProblem();

    // Opens the window and its GL context and sets up the renderer, the UI and sound. False
    // with a message for the player when there is no usable display or OpenGL is older than 3.3.
    bool Open(const Options& options, std::string& error);
    // Whether the last Open failed in the renderer (a shader of the game's own that does not
    // compile) rather than for want of a display or OpenGL 3.3.
    bool rendererFailed() const { return rendererFault; }
    // Closes everything Open made; the game's engine may already be gone.
    void Close();
    // Makes `engine` the one drawn, fed and told about the window (again after a restart).
    void Attach(Engine& engine);
    // Lets go of the engine (sound off, no longer its renderer) before it is destroyed.
    void Detach();
    Engine* attached() const { return engine; }

    // Feeds this frame's window events to the UI layer, then device input; false once the
    // window was closed.
    bool PumpEvents();
    // Seconds since the previous call (the first call: one 60th), capped at 0.1.
    float FrameTime();
    // The engine's render step: the 3D scene, then every UI canvas.
    void Render() override;
    // Shows the frame just drawn.
    void Present();
    // Writes the frame just drawn (before Present) as a PNG.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // The window's size in window coordinates, and its drawable size in pixels.
    Vec2 WindowSize() const;
    Vec2 DrawableSize() const;
    // Queues a left click at a window point (origin top-left) as real mouse events.
    void PushClick(Vec2 windowPoint);
    // Queues a key press or release of a game key name ("Escape", "W"...); false when the
    // name has no key.
    bool PushKey(std::string_view gameKey, bool down);
    // Presses or lets go of a gamepad button ("A", "DPadDown"...) on a virtual gamepad plugged
    // in at the first call, so the game hears real gamepad events; false with `error` when the
    // name is no button or no virtual gamepad can be made here.
    bool PushPadButton(std::string_view button, bool down, std::string& error);
    bool HasVirtualPad() const { return virtualPad != nullptr; }

    // The ad networks whose cards and banners the UI draws, as the game has them this frame.
    struct AdNetworks {
        MainAdNetwork* main = nullptr;
        FallbackAdNetwork* fallback = nullptr;
        std::vector<BannerState> banners;  // on screen, oldest first
    };
    void SetAdSource(std::function<AdNetworks()> source);

    GlRenderer& renderer();
    // How many times the UI layer was drawn (it is drawn only when what it shows changed).
    long UiRedraws() const;
    // False: the UI is drawn straight over the 3D every frame (the render benchmark's comparison).
    void SetUiLayered(bool on);
    // False: the UI layer is laid over the whole window, not only over the tiles it covers.
    void SetUiTiled(bool on);
    // The share of the window's tiles the UI layer covered in the last frame (1 with no tiles).
    double UiCover() const;
    // Draws the frame as it stands twice, without running a frame: first as every frame is
    // drawn (the layer brought up to date where it changed, laid over the tiles the UI covers),
    // then with the whole layer drawn afresh and laid over the whole window. Empty when both
    // came out the same pixel for pixel, else what differed and where.
    std::string CompareUiComposite();
    // Draws the frame on screen again with the sun's shadow map as the renderer keeps it (the
    // still world drawn frames ago, what moves drawn over it), then with the still world drawn
    // afresh. Empty when both came out the same pixel for pixel, else what differed and where
    // (or that the frame has no shadow map).
    std::string CompareShadowCache();
    SDL_Window* window() const { return sdlWindow; }

    // Where the last frame's drawing went, for the render benchmark: with `timeParts` on, each
    // part is waited for before the next starts (which costs the frame its overlap).
    struct FrameParts {
        double sceneMs = 0;  // the 3D onto the window, the UI layer laid over it on the way
        double uiMs = 0;     // the UI layer brought up to date (or the UI drawn straight)
    };
    bool timeParts = false;
    const FrameParts& lastParts() const { return frameParts; }
    // The GL renderer and version of the context, for the log.
    const std::string& glDescription() const { return glInfo; }
    // The UI font in use and how it was found (empty when the caller named the file).
    const std::string& fontDescription() const { return fontSource; }
    // What loading the gamepad mapping files found (counts), and what went wrong.
    const std::vector<std::string>& controllerMappingNotes() const { return mappingNotes; }
    const std::vector<std::string>& controllerMappingProblems() const { return mappingProblems; }

private:
    // The window's back buffer, RGB rows from the bottom.
    std::vector<std::uint8_t> ReadWindow() const;
    // Empty when two of ReadWindow's frames are the same, else how many pixels differ and where.
    std::string Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) const;
    void HandleHostEvent(const SDL_Event& event, bool& consumed);
    void ApplyDisplay();
    void ToggleFullscreen();
    void LoadControllerMappings();
    void SetIcon(const std::string& path);

    SDL_Window* sdlWindow = nullptr;
    SDL_Joystick* virtualPad = nullptr;  // the scripts' gamepad, once plugged in
    void* glContext = nullptr;
    bool videoStarted = false;
    bool closed = false;
    bool rendererFault = false;
    Engine* engine = nullptr;
    std::unique_ptr<DesktopParts> parts;
    int appliedRevision = -1;
    std::uint64_t lastCounter = 0;
    std::string glInfo;
    std::string fontSource;
    bool audioWatched = false;
    std::vector<std::string> mappingNotes, mappingProblems;  // what loading the mapping files said   // the audio
                                                             // subsystem held up so devices that appear are heard of
    Options opts;
    FrameParts frameParts;
};

}  // namespace hw
