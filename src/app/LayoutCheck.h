#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiDrawBuilder.h"
#include "platform/ui/UiSafeArea.h"

namespace hw {

class Engine;
class Game;
class SceneObject;

// Opens every panel of the three scenes in turn, at window sizes from 800x600 to 2560x1440 in
// the shapes 4:3, 16:10, 16:9 and 21:9, with and without the banner strip, and reports what a
// player would trip over: a control outside the window or under the banner strip, two controls
// on top of each other, a text that does not fit its box at its font size.
class LayoutCheck {
public:
    struct WindowSize {
        int width = 0;
        int height = 0;
        std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
        bool operator==(const WindowSize&) const = default;
    };
    // Every size the check lays the scenes out at.
    static const std::vector<WindowSize>& Sizes();
    // The strip the tallest banner takes (the full banner of the pause and complete panels).
    static UiSafeArea BannerStrip();

    // One fault, with the window sizes it shows at.
    struct Finding {
        std::string scene, panel, widget, what;
        std::vector<std::string> sizes;  // "800x600", "800x600 with banner"
        std::string Line() const;
    };
    struct Result {
        std::vector<Finding> findings;
        int views = 0;      // panels (and pages inside them) opened
        std::string error;  // the game could not be booted or a scene not loaded
        bool ok() const { return findings.empty() && error.empty(); }
    };

    // A fault found in one laid-out view: the widget's path and what is wrong with it.
    struct Fault {
        std::string widget, what;
        bool operator==(const Fault&) const = default;
    };
    // Checks the controls and texts under `scope` as the engine's UI lays out now for a window
    // of `size` with `safe` kept clear; texts are measured by `text`.
    static std::vector<Fault> CheckView(const Engine& engine, const SceneObject& scope, Vec2 size,
                                        const UiSafeArea& safe, const UiDrawBuilder& text);

    // Boots the game headless on a scratch save and checks every panel of every scene; texts
    // are measured with `measure` (the game's font), or estimated without one.
    static Result Run(const std::string& assetsDir, UiDrawBuilder::Measure measure = {});
    // Opens each panel of the scene loaded in `game` in turn and adds what is wrong to `into`.
    static void CheckLoadedScene(Game& game, const UiDrawBuilder& text, Result& into);

    // --check-layout: prints each finding and the tally; 0 when every panel passes.
    static int Main(const std::string& assetsDir, UiDrawBuilder::Measure measure, std::ostream& out);
};

}  // namespace hw
