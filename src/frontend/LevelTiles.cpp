/*
 * Repaints a page of level buttons from two sources: the button's interactable flag says whether a
 * level is open, the saved progress number whether it is completed. Refresh runs on enabling and
 * on every update, turns each child into one TileState and sets colour, number and marks from it.
 * Nothing is remembered between runs, so the next level to play is found anew each time. The open
 * tiles counted on the way feed the winter hint.
 */
#include "frontend/LevelTiles.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

// Searches direct children only and returns the first match; Show accepts the nullptr of a missing
// mark.
SceneObject* ChildNamed(SceneObject& o, std::string_view name) {
    for (int i = 0; i < o.childCount(); ++i)
        if (o.GetChild(i)->name == name) return o.GetChild(i);
    return nullptr;
}

void Show(SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

// Locked is tested first, so a completed level whose button is closed still shows as locked.
LevelTiles::TileState LevelTiles::StateOf(bool open, bool completed, bool firstUnplayed) {
    if (!open) return TileState::Locked;
    if (completed) return TileState::Completed;
    return firstUnplayed ? TileState::Next : TileState::Open;
}

// The lock outranks the count. Of 15 levels, 4 open give "4 OF 15 LEVELS OPEN" and 15 open give an
// empty hint.
std::string LevelTiles::WinterHint(bool winterLocked, int openLevels, int levelCount) {
    if (winterLocked) return "COMPLETE SUMMER LEVEL 14 TO OPEN";
    if (openLevels >= levelCount) return "";
    return std::to_string(openLevels) + " OF " + std::to_string(levelCount) + " LEVELS OPEN";
}

void LevelTiles::OnEnable() { Refresh(); }

// Each frame: the level-selection screen opens buttons (and shows all their children) when
// the save changes, so the marks follow straight after.
void LevelTiles::Update() { Refresh(); }

void LevelTiles::Refresh() {
    SceneObject* page = tiles.Get();
    if (!page) return;
    const int completedUpTo = engine().prefs.GetInt(progressKey, 0);
    bool nextFound = false;
    int open = 0;
    for (int i = 0; i < page->childCount(); ++i) {
        SceneObject& tile = *page->GetChild(i);
        const Button* button = tile.GetComponent<Button>();
        const bool isOpen = button && button->interactable();
        // Progress holds a level number, not a tile index: with firstLevel 16 and a saved 18,
        // tiles 0 to 2 are completed.
        const bool completed = firstLevel + i <= completedUpTo;
        // nextFound lets one tile at most become Next: with 3 levels completed and 5 open, tile 3
        // is Next and tile 4 plain Open.
        const TileState state = StateOf(isOpen, completed, !nextFound && isOpen && !completed);
        if (state == TileState::Next) nextFound = true;
        if (isOpen) ++open;
        if (auto* image = tile.GetComponent<Image>())
            image->color = state == TileState::Locked      ? lockedColor
                           : state == TileState::Completed ? completedColor
                           : state == TileState::Next      ? nextColor
                                                           : openColor;
        if (SceneObject* number = ChildNamed(tile, "Number")) {
            Show(number, true);
            if (auto* t = number->GetComponent<Text>()) {
                // This is the position on the page, so the winter page also counts from 1.
                t->text = std::to_string(i + 1);
                t->color.a = state == TileState::Locked ? 0.55f : 1.0f;
            }
        }
        Show(ChildNamed(tile, "Lock"), state == TileState::Locked);
        Show(ChildNamed(tile, "Done"), state == TileState::Completed);
        Show(ChildNamed(tile, "Next"), state == TileState::Next);
    }
    if (Text* hint = winterHint.Get()) {
        const SceneObject* lock = winterLock.Get();
        hint->text = WinterHint(lock && lock->activeSelf(), open, page->childCount());
    }
}

void LevelTiles::Reflect(TypeRegistry& types) {
    types.Component<LevelTiles>("LevelTiles")
        .Field("tiles", &LevelTiles::tiles)
        .Field("firstLevel", &LevelTiles::firstLevel)
        .Field("progressKey", &LevelTiles::progressKey)
        .Field("lockedColor", &LevelTiles::lockedColor)
        .Field("openColor", &LevelTiles::openColor)
        .Field("completedColor", &LevelTiles::completedColor)
        .Field("nextColor", &LevelTiles::nextColor)
        .Field("winterHint", &LevelTiles::winterHint)
        .Field("winterLock", &LevelTiles::winterLock)
        .Op("Refresh", &LevelTiles::Refresh);
}

}  // namespace hw
