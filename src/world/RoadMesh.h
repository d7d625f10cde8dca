#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace hw {

class TypeRegistry;

// A road built from its centre line when it is first woken: the drivable strip (width plus a
// shoulder each side), optional low rails along both edges (bridges) and optional skirts that
// run down from the edges (embankments). The triangles are the road's own; they go to the
// MeshRenderer (what is drawn) and the MeshCollider (what the wheels roll on) of the same
// object, so the two always match. A copy builds its own mesh when it wakes.
class RoadMesh : public Component {
public:
    RoadMesh() = default;
    // Copies the road's description, never its built triangles.
    RoadMesh(const RoadMesh& other);
    ~RoadMesh() override;

    std::vector<Vec3> points;  // centre line on the surface, in the object's space
    float width = 9.0f;        // the carriageway, metres
    float shoulder = 0.0f;     // extra drivable strip each side
    float railHeight = 0.0f;   // low walls along both edges; 0: none
    float skirt = 0.0f;        // walls down from the edges by this much; 0: none
    float uvLength = 10.0f;    // metres of road per repeat of the texture
    // Where this road carries on another: the centre-line point just before the first and just
    // after the last (none, or one each). Only their directions are used: the end sections are
    // cut square to the joined line, so two roads that share an end point meet edge to edge.
    std::vector<Vec3> before;
    std::vector<Vec3> after;
    float uvStart = 0.0f;  // metres of road already run at the first point (the texture carries on)

    // "" when the description can make a road, else what is wrong with it.
    std::string Validate() const;
    // The triangles built at Awake; nullptr before, or when the description was refused.
    const Mesh* builtMesh() const { return mesh.get(); }
    // Builds the triangles of a description (empty mesh when it does not Validate).
    static Mesh BuildMesh(const RoadMesh& road);

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(TypeRegistry& types);

private:
    std::unique_ptr<Mesh> mesh;
    FaultLog faults;
};

}  // namespace hw
