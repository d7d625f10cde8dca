/*
 * Clicks through the real store and reads the card's price text, continue word, lock and colour
 * mark as a truck goes from locked to owned. The steps build on each other, so their order
 * matters. The four combinations of owned and selected are also put to StoreCard::OwnedWord
 * directly, without a menu.
 */
#include "MenuFixture.h"

#include "frontend/MenuUi.h"
#include "frontend/StoreCard.h"

namespace hw::test {

class StoreCardTest : public MenuFixture {
protected:
    std::string Price() { return Store()._PriceText->text; }
    std::string ContinueWord() { return Store().btnBuy->gameObject()->GetChild(1)->GetComponent<Text>()->text; }
    bool LockShown() { return Store().LockImage->gameObject()->activeInHierarchy(); }
    // Returns every marked index, so two marks at once would fail the comparison. A missing
    // Colours object or a swatch without children adds nothing.
    std::vector<int> MarkedSwatches() {
        std::vector<int> marked;
        SceneObject* colours = engine->Find("Canvas/StorePanel/Colours");
        for (int i = 0; colours && i < colours->childCount(); ++i) {
            SceneObject* mark = colours->GetChild(i)->childCount() ? colours->GetChild(i)->GetChild(0) : nullptr;
            if (mark && mark->activeInHierarchy()) marked.push_back(i);
        }
        return marked;
    }
};

// The store's card never shows an owned truck's price as 0: the selected truck reads SELECTED,
// another owned one OWNED, a locked one its price under a lock mark; the chosen colour is marked.
TEST_F(StoreCardTest, OwnedSelectedAndLockedTrucksReadAsSuch) {
    LoadMenu();
    Click("Canvas/MenuPanel/GarageButton");
    EXPECT_EQ(Price(), "SELECTED");
    EXPECT_EQ(ContinueWord(), "DRIVE");
    EXPECT_FALSE(LockShown());
    EXPECT_EQ(MarkedSwatches(), std::vector<int>{0});

    Click("Canvas/StorePanel/NextButton");
    EXPECT_EQ(Price(), MenuUi::FormatAmount(Store().StoreElements[1]._Price));
    EXPECT_TRUE(LockShown());

    prefs.SetInt("TotalCash", 100000);
    // The cash was written straight to prefs, so the store is told to read it before the purchase.
    Store().UpdateCash();
    Click("Canvas/StorePanel/BuyButton");
    EXPECT_EQ(Price(), "OWNED") << "bought, not yet chosen";
    EXPECT_EQ(ContinueWord(), "SELECT");
    EXPECT_FALSE(LockShown());

    // Back on the first truck, SELECTED shows that buying the second one did not change the
    // selection, and the mark moves from swatch 0 to 2.
    Click("Canvas/StorePanel/PreviousButton");
    Click("Canvas/StorePanel/Colours/Colour2");
    EXPECT_EQ(MarkedSwatches(), std::vector<int>{2});
    EXPECT_EQ(Price(), "SELECTED");
}

TEST(StoreCardWords, OnlyOwnedTrucksHaveAWord) {
    EXPECT_EQ(StoreCard::OwnedWord(false, false), "");
    EXPECT_EQ(StoreCard::OwnedWord(false, true), "") << "a locked truck cannot be the selected one";
    EXPECT_EQ(StoreCard::OwnedWord(true, false), "OWNED");
    EXPECT_EQ(StoreCard::OwnedWord(true, true), "SELECTED");
}

}  // namespace hw::test
