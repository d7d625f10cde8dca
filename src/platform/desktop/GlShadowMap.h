#pragma once
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/core/Math.h"
#include "platform/desktop/GlMath.h"
#include "platform/desktop/GlRenderTarget.h"

namespace hw {

struct GlMesh;

// The sun's shadow map over the part of the world in front of the eye. What stands still is
// drawn into a map of its own only when the map's box moves on (the eye has gone some metres
// since, or the sun has turned) or something in it moved, went or came; each frame the live map
// is that one with what moves (the truck, the traffic) drawn over it, copied back first where
// the movers are and where they were. On a software renderer the still world is most of the
// pass's cost, and it is the same from frame to frame.
class GlShadowMap {
public:
    // One object that casts a shadow this frame.
    struct Caster {
        const void* key = nullptr;  // the object (its renderer): the same from frame to frame
        const GlMesh* mesh = nullptr;
        Mat4 model;
        Vec3 center;  // of its bounds, in the world
        float radius = 0;
        float reach = 0;  // it is a caster while its bounds are nearer the eye than this
    };
    // Draws `casters[i]` for each i of `which` into the bound map with the depth program set to
    // `lightViewProj`.
    using Draw = std::function<void(const std::vector<size_t>& which, const Mat4& lightViewProj)>;

    GlShadowMap() = default;
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Makes the maps `size` texels a side; false when the driver cannot.
    bool Make(int size);
    void Free();
    bool made() const { return live.made(); }
    int size() const { return mapSize; }

    // Brings the live map up to date for a sun shining along `sunForward` and an eye at `eye`
    // looking along `forward`, covering `distance` metres ahead. `casters` are every shadow
    // caster within its reach of the eye, by the same test frame after frame: one kept in the
    // still map that is missing while within its reach is gone.
    void Update(Vec3 sunForward, Vec3 eye, Vec3 forward, float distance, const std::vector<Caster>& casters,
                const Draw& draw);
    // Draws the still map afresh on the next update, over the same ground: the frame it gives
    // must be the frame the kept map gave.
    void Redraw() { stillValid = false; }

    GLuint texture() const { return live.depthTexture(); }
    const Mat4& lightViewProj() const { return viewProj; }
    // The normal offset (world units) and depth bias (map depth) the lookups use.
    Vec2 bias() const { return lookupBias; }
    // Times the still map was drawn, for the render benchmark.
    long stillDraws() const { return stillDrawCount; }

private:
    struct Kept {
        const GlMesh* mesh = nullptr;
        Mat4 model;
        Vec3 center;
        float radius = 0, reach = 0;
        unsigned seen = 0;  // the last update that found it where it was drawn
    };
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels, x1 and y1 past the end
    };

    void Fit(Vec3 sunForward, Vec3 centre, float distance);
    Rect Bounds(const Caster& c) const;
    // Copies `rects` of the still map onto the live one.
    void Restore(const std::vector<Rect>& rects) const;
    static void Merge(std::vector<Rect>& rects);

    GlRenderTarget still, live;
    int mapSize = 0;
    // The fit: the box's centre, the sun and the distance it was made for.
    bool fitted = false, stillValid = false;
    Vec3 fitCentre, fitSun;
    float fitDistance = 0, fitHalf = 0;
    Mat4 viewProj;
    Vec2 lookupBias;
    unsigned update = 0;
    long stillDrawCount = 0;
    std::unordered_map<const void*, Kept> kept;  // what the still map holds, where it was drawn
    std::unordered_set<const void*> movers;      // seen moving: drawn each frame, never kept
    std::vector<Rect> lastRects, rects;          // the movers' texels, last update and this one
    std::vector<size_t> drawn;                   // this update's casters to draw
};

}  // namespace hw
