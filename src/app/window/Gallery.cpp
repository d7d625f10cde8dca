#include "app/window/Gallery.h"

#include <filesystem>

#include "app/window/WindowScript.h"
#include "facts/LevelFacts.h"

namespace hw {

std::string Gallery::Script(const std::string& dir) {
    const std::string d = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    auto shot = [&](int i) { return "screenshot " + d + Shots[i] + "\n"; };
    // Through the front end as a new player goes, then into chosen levels, the truck set down
    // where each sight is. No ad network answers, so nothing covers the pictures.
    std::string s =
        "ads mode scripted\n"
        "call Canvas/AgePanel/AgeSlider:Slider.SetValue 20\n"
        "click Canvas/AgePanel/ConfirmButton\n"
        "click Canvas/ConsentPopup/AcceptButton\n"
        "frames 2\n"
        "expect scene MainMenu\n"
        "click Canvas/QualityDialog/HighButton\n"  // the first start's quality question
        "wait 0.5\n" +
        shot(0) +
        "click Canvas/MenuPanel/PlayButton\n"
        "wait 0.5\n" +
        shot(1) +
        "click Canvas/StorePanel/BuyButton\n"
        "wait 0.3\n" +
        shot(2) +
        "click Canvas/LevelSelectionPanel/ModeSelection/SummerMode\n"
        "click Canvas/LevelSelectionPanel/FirstMode/Levels/Level01\n"
        "wait 4.2\n"
        "expect scene GamePlay\n"
        "wait 1\n" +
        shot(3);
    // A level by number, as level selection starts it.
    auto level = [](int n) {
        return "load MainMenu\npref set mode " + std::to_string(LevelFacts::Mode(n)) +
               "\nset SelectLevel.CurrentLevel " + std::to_string(n) + "\nload GamePlay\nwait 1\n";
    };
    // Level 7: up the ramp, the bridge and the river ahead.
    s += level(7) +
         "set PlayerCars/Truck0.position (326.8, 3.0, 127.8)\nset PlayerCars/Truck0.eulerAngles (0, 61.04, 0)\n"
         "wait 1.5\n" +
         shot(4);
    // Level 5: on the road 28 m short of the crossing, in the high view, once its two cars have
    // come up to the crossing and wait there for the truck, one either side of the road ahead.
    s += level(5) +
         "set PlayerCars/Truck0.position (221.5, 0.9, 51.3)\nset PlayerCars/Truck0.eulerAngles (0, 151, 0)\n"
         "wait 9\nkey C\nwait 1\n"
         "expect LevelsData/[4]/Traffic/Crossing1/Car1.PathFollower.isPaused == true\n"
         "expect LevelsData/[4]/Traffic/Crossing1/Car2.PathFollower.isPaused == true\n" +
         shot(5);
    s += level(20) + "wait 0.5\n" + shot(6);
    s += level(2) + "wait 0.5\n" + shot(7);
    // The three views of the level camera, a little way down the road of level 1.
    s += level(1) + "drive 1 0 2\nwait 1\n" + shot(8) + "key C\nwait 1\n" + shot(9) + "key C\nwait 1\n" + shot(10);
    return s;
}

int Gallery::Run(Game& game, DesktopHost& host, const std::string& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        err << "haulway: --gallery: cannot make " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    WindowScript script(game, host, out, err);
    const int status = script.Run(Script(dir), "gallery");
    if (status == 0) out << "gallery: " << std::size(Shots) << " pictures in " << dir << "\n";
    return status;
}

}  // namespace hw
