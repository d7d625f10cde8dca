/*
 * Works out from the saved preferences which levels and trucks the player owns, and marks the
 * offers for them as bought. Ownership comes from a purchase flag or from progress and single
 * trucks that add up to the same content. OfferOps links the operation names bound to buttons with
 * these questions. OfferButtons gathers the buttons, and ShowOwnedOffers takes such a list and
 * disables and relabels those whose offer is owned.
 */
#include "frontend/OwnedContent.h"

#include "facts/LevelFacts.h"
#include "facts/SaveKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/PrefsStore.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
constexpr int LastSummerOpener = LevelFacts::LastSummer - 1;  // "levels" at 14 opens level 15
constexpr int LastWinterOpener = LevelFacts::Count - 1;       // "levels2" at 29 opens level 30

bool Flag(const PrefsStore& prefs, const char* key, const char* word) { return prefs.GetString(key) == word; }

// A missing key reads as 0, so the truck counts as not owned.
bool TruckOwned(const PrefsStore& prefs, int truck) {
    return prefs.GetInt("PlayerLock" + std::to_string(truck), 0) == 1;
}
}  // namespace

// Progress of 14 already has the last summer level open, so it counts the same as the purchase.
bool OwnedContent::SummerLevels(const PrefsStore& prefs) {
    return Flag(prefs, SaveKeys::AllLevels, "true") || prefs.GetInt(SaveKeys::Levels, 0) >= LastSummerOpener;
}

// "FalsButton" is the exact word looked for in the save; correcting its spelling here would stop
// saved unlocks from being recognised.
bool OwnedContent::WinterMode(const PrefsStore& prefs) {
    return Flag(prefs, SaveKeys::LockWinter, "FalsButton") || SummerLevels(prefs);
}

// Progress of 29 counts only together with an open winter mode, while the purchase flag is enough
// by itself.
bool OwnedContent::WinterLevels(const PrefsStore& prefs) {
    return Flag(prefs, SaveKeys::AllLevels, "true") ||
           (WinterMode(prefs) && prefs.GetInt(SaveKeys::Levels2, 0) >= LastWinterOpener);
}

bool OwnedContent::AllLevels(const PrefsStore& prefs) { return SummerLevels(prefs) && WinterLevels(prefs); }

bool OwnedContent::SummerSet(const PrefsStore& prefs) {
    return Flag(prefs, SaveKeys::AllLevelsButton, "true") || SummerLevels(prefs);
}

bool OwnedContent::WinterSet(const PrefsStore& prefs) {
    return Flag(prefs, SaveKeys::AllLevelsButton2, "true") || WinterLevels(prefs);
}

bool OwnedContent::TruckPair(const PrefsStore& prefs, int first, int second) {
    return Flag(prefs, SaveKeys::AllTrucks, "true") || (TruckOwned(prefs, first) && TruckOwned(prefs, second));
}

bool OwnedContent::AllTrucks(const PrefsStore& prefs) {
    // Trucks 1 to 4 owned one by one count as the full set, even without the purchase flag.
    return Flag(prefs, SaveKeys::AllTrucks, "true") || (TruckPair(prefs, 1, 2) && TruckPair(prefs, 3, 4));
}

namespace {
// The store's offers, their confirmations, and the level HUD's forwarding buttons.
struct OfferOp {
    std::string_view op;
    bool (*owned)(const PrefsStore&);
};
// Several names share one question because an offer and its confirmation concern the same content.
// The lookup compares whole names, so an entry must match the button's binding exactly.
const OfferOp OfferOps[] = {
    {"UnlockAllTruckPanel", &OwnedContent::AllTrucks},
    {"UnlockAllTruck", &OwnedContent::AllTrucks},
    {"UnlockAllTrucks", &OwnedContent::AllTrucks},
    {"UnLock1st2Trucks", [](const PrefsStore& p) { return OwnedContent::TruckPair(p, 1, 2); }},
    {"UnLocklast2Trucks", [](const PrefsStore& p) { return OwnedContent::TruckPair(p, 3, 4); }},
    {"UnLockalllevelsPanel", &OwnedContent::AllLevels},
    {"UnLockAllLevels", &OwnedContent::AllLevels},
    {"UnLockSummerMode", &OwnedContent::SummerSet},
    {"UnLockWinterMode", &OwnedContent::WinterSet},
    {"UnLockWinterlock", &OwnedContent::WinterMode},
};
const OfferOp* FindOfferOp(std::string_view op) {
    for (const OfferOp& o : OfferOps)
        if (o.op == op) return &o;
    return nullptr;
}
}  // namespace

bool OwnedContent::SellsOffer(std::string_view op) { return FindOfferOp(op) != nullptr; }

// An empty result means the name is no offer, which differs from false, an offer not yet owned.
std::optional<bool> OwnedContent::OfferOwned(const PrefsStore& prefs, std::string_view op) {
    const OfferOp* o = FindOfferOp(op);
    if (!o) return std::nullopt;
    return o->owned(prefs);
}

std::vector<Ref<Button>> OwnedContent::OfferButtons(const Engine& engine) {
    std::vector<Ref<Button>> out;
    engine.VisitAll([&](SceneObject& object) {
        Button* button = object.GetComponent<Button>();
        if (!button) return;
        for (const EventBinding& b : button->onClick.bindings)
            if ((b.component == "StoreManager" || b.component == "Manager") && SellsOffer(b.op)) {
                out.emplace_back(button);
                // Leaves the callback for this object only, so a button with two matching bindings
                // is listed once and the visit goes on.
                return;
            }
    });
    return out;
}

// The component name is not checked again here, so the list should come from OfferButtons. Buttons
// are only ever marked as owned, not turned back.
void OwnedContent::ShowOwnedOffers(const PrefsStore& prefs, const std::vector<Ref<Button>>& buttons) {
    for (const Ref<Button>& ref : buttons) {
        Button* button = ref.Get();
        if (!button) continue;
        for (const EventBinding& b : button->onClick.bindings) {
            if (OfferOwned(prefs, b.op).value_or(false)) {
                ShowOwned(button->gameObject());
                break;
            }
        }
    }
}

// A trailing number gives way to the word: "TRUCKS 5000" becomes "TRUCKS OWNED", and "WINTER" gets
// a space first and becomes "WINTER OWNED". A label that already ends in "OWNED" comes back
// unchanged, so repeated calls do not pile up words.
std::string OwnedContent::OwnedLabel(const std::string& label) {
    static const std::string Owned = "OWNED";
    if (label.size() >= Owned.size() && label.compare(label.size() - Owned.size(), Owned.size(), Owned) == 0)
        return label;
    size_t end = label.size();
    while (end > 0 && label[end - 1] >= '0' && label[end - 1] <= '9') --end;
    std::string head = label.substr(0, end);
    if (end == label.size() && !head.empty() && head.back() != ' ') head += ' ';
    return head + Owned;
}

void OwnedContent::ShowOwned(SceneObject* offer) {
    if (!offer) return;
    Button* button = offer->GetComponentInChildren<Button>(true);
    if (!button) return;
    // Flag and text are written only when they differ, so marking the same offer again changes
    // nothing.
    if (button->interactable()) button->SetInteractable(false);
    if (Text* label = button->gameObject()->GetComponentInChildren<Text>(true)) {
        std::string owned = OwnedLabel(label->text);
        if (owned != label->text) label->text = owned;
    }
}

}  // namespace hw
