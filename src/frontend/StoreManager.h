#pragma once
#include <string>
#include <vector>

#include "frontend/StoreOffers.h"
#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Button;
class Image;
class Material;
class Sprite;
class Text;
class Texture;

// One truck for sale in the store, as scene data.
struct _StoreElementProperties {
    std::string _Name;
    float _Price = 0;
    Ref<SceneObject> _Element;  // the truck's display model; only the one on show is active
};

// The truck store of the menu: shows one truck at a time with its name and price, pages
// through the trucks, buys the one on show with coins, selects an owned one and goes on to
// level selection, picks the first truck's colour and pays the menu's coin rewards. It also
// sells the coin-priced bundles (all trucks, truck pairs, all levels, summer, winter, the
// winter lock) that act on the store, the menu and the level screen at once.
class StoreManager : public Component, public StoreOffers {
public:
    static inline Ref<StoreManager> instance;
    // The chosen body colour of the first truck; back to 0 whenever a store starts.
    static inline int truckcolor = 0;

    float _TotalCash = 0;  // follows the saved "TotalCash"
    int Index = 0;
    int OldIndex = 0;
    bool isBuy = false;
    std::vector<Ref<Text>> TotalCash;
    Ref<Text> _NameText;
    Ref<Text> _PriceText;
    Ref<Button> btnBuy;  // child 0: buy face, child 1: continue face
    Ref<Image> LockImage;
    Sprite* BuyImage = nullptr;
    Sprite* NextImage = nullptr;
    Ref<SceneObject> _DialoguePanel;
    std::vector<_StoreElementProperties> StoreElements;
    Ref<SceneObject> CostmizationPannel;
    Ref<SceneObject> Cam;  // the showroom's orbit camera object, pointed at the truck on show
    Material* truckmaterial = nullptr;
    std::vector<Texture*> trucktextures;
    Ref<SceneObject> truck1;
    Ref<SceneObject> alltrucksButoon;
    Ref<SceneObject> winterBtn;
    bool isPurchased = true;

    // The most a truck or a balance can be, so every amount fits the saved int.
    static constexpr float MaxPrice = 1000000000.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowStoreElement();
    void HideStoreElement();
    void CheckBuyStatus();
    void Next();
    void Previous();
    void Buy();
    void UnlockTruck();
    void changecolor(int i);
    void BackToMenu();
    void AddCashWatchVideo();
    void RewardForWatchVideo();
    void RewardForWatchVideo2() override;
    void DailyReward();
    // Re-reads the saved balance; called by whatever changed "TotalCash" behind the store.
    void UpdateCash();
    // The routine that shows `msg` on the dialogue panel for 3 seconds.
    Routine ShowDialogue(std::string msg, bool watchVideo);

    // Unlock offers.
    void UnlockAllTruckPanel();
    void UnlockAllTruck() override;
    void UnLock1st2Trucks();
    void UnLocklast2Trucks();
    void UnLockalllevelsPanel();
    void UnLockAllLevels() override;
    void UnLockSummerMode();
    void UnLockWinterMode();
    void UnLockWinterlock();
    void truckbuyButton();
    void LevelsButtonFals();
    void UnLockWinter();

    // Problems in the store's scene data (prices, trucks), one line each; empty when sound.
    std::vector<std::string> CheckSceneData() const;

    static void Reflect(TypeRegistry& types);

private:
    void RefreshLabels();
    void StartDialogue(const std::string& msg);
    // Adds a reward to the cached balance and saves it.
    void AddReward(float amount);
    // Deducts `price` from the cached balance and saves it; false (nothing charged) when short.
    bool ChargeFromCache(float price);
    // Deducts `price` from the saved balance, opening the winter mode before the labels follow.
    void ChargeFromStore(int saved, int price);
    void OpenWinter();
    void UnlockPair(int first, int second, int price, int shopChild);
    bool PriceValid(float price) const;
    SceneObject* ShopChild(int index) const;
    // True (with a log line) when the save already holds what an offer sells.
    bool AlreadyOwned(bool owned, const char* offer);

    std::vector<RoutineId> dialogueRoutines;
    // Every offer button of the menu, shown as owned once the save holds its content.
    std::vector<Ref<Button>> offerButtons;
    FaultLog faults;
};

}  // namespace hw
