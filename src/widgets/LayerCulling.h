#pragma once

namespace hw {

// How far the camera draws the level's props and walls, as the quality settings set it, so the
// settings need none of the level world's code: the world's DistanceDrawByLayer on the camera
// is the one LayerCulling. A distance of 0 draws up to the far plane.
class LayerCulling {
public:
    virtual void SetDrawDistances(float props, float walls) = 0;

protected:
    ~LayerCulling() = default;
};

}  // namespace hw
