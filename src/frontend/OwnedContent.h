#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace hw {

class Button;
class Engine;
class PrefsStore;
class SceneObject;

// What the save already holds of each coin offer's content, read from the keys the offers and
// the levels write. An offer whose content is held is owned: it shows so, cannot be clicked
// and charges nothing, however the player got there (the offer itself, a bigger bundle,
// single purchases or playing the levels through).
class OwnedContent {
public:
    // Summer: levels 1 to 15 open ("levels" 14 opens the 15th).
    static bool SummerLevels(const PrefsStore& prefs);
    // The winter mode is open: its own lock bought, or summer played or bought through.
    static bool WinterMode(const PrefsStore& prefs);
    // Every winter level open, with the mode itself.
    static bool WinterLevels(const PrefsStore& prefs);
    // Every level of both sets.
    static bool AllLevels(const PrefsStore& prefs);
    // The summer set's content: every summer level and the winter mode.
    static bool SummerSet(const PrefsStore& prefs);
    // The winter set's content: every winter level and the winter mode.
    static bool WinterSet(const PrefsStore& prefs);
    // Trucks `first` and `second` are both owned.
    static bool TruckPair(const PrefsStore& prefs, int first, int second);
    // Trucks 1 to 4 are all owned (truck 0 comes with every save).
    static bool AllTrucks(const PrefsStore& prefs);

    // True when a click on `op` buys (or asks about) an offer.
    static bool SellsOffer(std::string_view op);
    // Whether the offer that a click on `op` buys (or asks about) is owned; none when `op`
    // sells no offer.
    static std::optional<bool> OfferOwned(const PrefsStore& prefs, std::string_view op);
    // Every button in the loaded scenes, inactive ones too, whose click buys or asks about an offer.
    static std::vector<Ref<Button>> OfferButtons(const Engine& engine);
    // Shows each of `buttons` whose offer is owned as owned.
    static void ShowOwnedOffers(const PrefsStore& prefs, const std::vector<Ref<Button>>& buttons);

    // Shows an offer's button as owned: not clickable, and its label's price replaced by
    // "OWNED" ("ALL LEVELS 30000" reads "ALL LEVELS OWNED"). Safe to call every frame.
    static void ShowOwned(SceneObject* offer);
    // The label text of an owned offer.
    static std::string OwnedLabel(const std::string& label);
};

}  // namespace hw
