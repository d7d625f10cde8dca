#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Text;

// The coin purchase panel: each coin pack costs a number of watched videos. Every finished
// video counts towards the pack picked last; at the pack's video price it pays its coins
// and the count starts again. The counts are saved per pack ("AdCount" + index).
class BuyCoins : public Component {
public:
    static inline Ref<BuyCoins> instance;

    std::vector<int> videoPrice;  // per pack: videos needed
    std::vector<int> reward;      // per pack: coins paid out
    Ref<SceneObject> confirmationPanel;
    std::vector<Ref<Text>> countDisplayer;  // per pack: videos still needed
    int currentClicked = 0;

    void Awake() override;
    void Start() override;

    void OnClickInApp(int index);
    void WatchVideo();
    // One rewarded video watched to the end: credits the pack picked last.
    void RewardVideo();

    // Problems in the packs' scene data, one line each; empty when sound.
    std::vector<std::string> CheckSceneData() const;
    int PackCount() const;

    static void Reflect(TypeRegistry& types);

private:
    void ShowCount(int pack);
    FaultLog faults;
};

}  // namespace hw
