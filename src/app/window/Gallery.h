#pragma once
#include <ostream>
#include <string>

namespace hw {

class DesktopHost;
class Game;

// `haulway --gallery DIR`: a fixed tour of the game in the window, one screenshot a stop, so
// anyone can look at the game's state in a minute: the menu, the store, level selection, a
// summer level's start, a bridge over water, a traffic crossing, a winter level, a dusk level
// and each camera view. Played on a fresh save of its own (DIR/save), at the fixed step.
class Gallery {
public:
    // The stops' file names, in order.
    static constexpr const char* Shots[] = {"01_menu.png",         "02_store.png",        "03_level_selection.png",
                                            "04_summer_start.png", "05_bridge_water.png", "06_traffic_crossing.png",
                                            "07_winter.png",       "08_dusk.png",         "09_view_chase.png",
                                            "10_view_high.png",    "11_view_driver.png"};

    // The tour as a scenario script writing its pictures into `dir`.
    static std::string Script(const std::string& dir);
    // Plays the tour in the window; 0 when every picture was written.
    static int Run(Game& game, DesktopHost& host, const std::string& dir, std::ostream& out, std::ostream& err);
};

}  // namespace hw
