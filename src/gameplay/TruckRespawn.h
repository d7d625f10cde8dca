#pragma once

namespace hw {

// What a revive asks of the level: a fresh truck where the player can drive on. The level's
// parking spots are TruckRespawns; the Manager finds one among the active components.
class TruckRespawn {
public:
    virtual void RespawnTruck() = 0;

protected:
    ~TruckRespawn() = default;
};

}  // namespace hw
