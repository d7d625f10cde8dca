#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ads/FallbackAdNetwork.h"
#include "platform/ads/MainAdNetwork.h"
#include "platform/ads/MainAdSimulation.h"
#include "platform/desktop/GlRenderTarget.h"
#include "platform/desktop/OverlayBuilder.h"
#include "platform/desktop/UiTiles.h"
#include "platform/ui/UiDrawBuilder.h"

struct ImFont;
struct ImDrawList;

namespace hw {

class Engine;

// The simulated ad networks as the UI draws them, gathered once a frame by the program.
struct AdScreen {
    MainAdNetwork* main = nullptr;
    FallbackAdNetwork* fallback = nullptr;
    std::vector<BannerState> banners;  // on screen, oldest first
};

// Draws the game's UI through the UI layer's draw lists: every canvas's widgets, the banners
// and test cards of the simulated ad networks, and the loading bar. The UI is drawn into a
// texture of its own, and only where what it shows changed (a software renderer pays more for
// the UI's blended text than for the rest of the frame): most frames only lay that texture
// over the 3D, and only over the tiles of the window the UI covers.
class UiRenderer {
public:
    // The ad networks of the run; without a source no ads are drawn.
    using AdSource = std::function<AdScreen()>;

    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Sets up ImGui on the window's current GL context and loads the font; false, with `error`, when that fails.
    bool Init(SDL_Window* window, const std::string& fontPath, std::string& error);
    void Shutdown();
    // Brings the UI layer up to date for this frame: every UI canvas of the engine (widgets,
    // test-ad cards, banners, loading overlay) is drawn into the layer's texture when something
    // in it changed. The texture holds the UI's colours already weighted by their cover (laid
    // over the 3D with "one, one minus its alpha"); 0 when there is no UI.
    unsigned int Draw(Engine& engine, int drawableWidth, int drawableHeight);
    // How many times the layer was drawn, for the tests and the render benchmark.
    long redraws() const { return redrawCount; }
    // The tiles of the window the layer's UI covers (every tile with `tiled` off), as of the
    // last Draw.
    const UiTiles& tiles() const { return tiled ? layerTiles : wholeWindow; }
    // False: the layer is laid over the whole window (what the tiles are checked against).
    bool tiled = true;
    // The next Draw draws the whole layer again, whatever changed.
    void Invalidate() { layerValid = false; }
    // False: the UI is drawn straight over the 3D every frame, no layer kept (what the render
    // benchmark compares the layer with).
    bool layered = true;
    // Offers an event to the UI layer first (a test-ad card's close button); true when it took it.
    bool HandleEvent(const SDL_Event& event, Engine& engine, int windowWidth, int windowHeight);

    // Where the ad networks come from (set once by the program's wiring).
    void SetAdSource(AdSource source) { adSource = std::move(source); }
    // Everything Draw paints, in drawable pixels, without touching the window (screenshots, tests).
    UiDrawList BuildFrame(Engine& engine, Vec2 drawableSize);
    // The full-screen card on show, if any.
    std::optional<AdCard> ShowingCard() const;

private:
    struct SizedFont {
        float pixels = 0;
        ImFont* font = nullptr;
    };

    // A picture's texture on the GPU: made once per look and kept until Shutdown.
    struct Picture {
        unsigned int id = 0;
        bool flipped = false;  // rows stored bottom-up
    };
    Picture PictureFor(const Texture& texture) const;
    ImFont* FontFor(float points, bool bold) const;
    void Emit(ImDrawList& list, const UiDrawList& commands, float sx, float sy) const;
    float Measure(std::string_view text, float pixels, bool bold) const;
    // A key or gamepad button pressed while a test-ad card may be on screen; true when the card took it.
    bool CardKey(const SDL_Event& event);

    bool ready = false;
    SDL_Window* window = nullptr;
    std::vector<SizedFont> regular, bold;
    mutable std::unordered_map<std::string, Picture> pictures;
    UiDrawBuilder builder;
    OverlayBuilder overlay{builder};
    AdSource adSource;
    bool closePressed = false;
    bool swallowReleases = false;  // the rest of the gesture that closed a card stays with the card
    int loadingLinger = 0;         // frames the full bar stays after a load has landed

    // The layer: its texture, the size it was made at and what it shows.
    void EnsureLayer(int width, int height);
    GlRenderTarget layer;
    UiDrawList shown;
    UiTiles layerTiles, wholeWindow;  // the tiles `shown` covers; all of them
    bool layerValid = false;
    long redrawCount = 0;
};

}  // namespace hw
