#include "world/WorldTypes.h"

#include "platform/core/TypeRegistry.h"
#include "world/AdjustOffset.h"
#include "world/AdjustTerrain.h"
#include "world/DistanceDrawByLayer.h"
#include "world/EndTrigger.h"
#include "world/EngineSound.h"
#include "world/ExhaustSmoke.h"
#include "world/LevelLook.h"
#include "world/LevelRoute.h"
#include "world/ObjectDestroyer.h"
#include "world/OffLock.h"
#include "world/GroundMesh.h"
#include "world/RoadMesh.h"
#include "world/SetMaterial.h"
#include "world/SpotPoint.h"
#include "world/StartTrigger.h"
#include "world/StopZAxisRotation.h"
#include "world/ToDetect.h"
#include "world/TruckLights.h"
#include "world/Traffic.h"
#include "world/TruckLoadScript.h"
#include "world/TurnedOverCheck.h"
#include "world/TyreRotation.h"
#include "world/Water.h"
#include "world/WaterDrag.h"
#include "world/WaterSplash.h"
#include "world/WheelSpray.h"
#include "world/um_EnvirementManager.h"

namespace hw {

void RegisterWorldTypes(TypeRegistry& types) {
    // Cargo loading and delivery, parking spots, detectors.
    StartTrigger::Reflect(types);
    EndTrigger::Reflect(types);
    SpotPoint::Reflect(types);
    TruckLoadScript::Reflect(types);
    Water::Reflect(types);
    TurnedOverCheck::Reflect(types);
    WaterDrag::Reflect(types);
    ObjectDestroyer::Reflect(types);
    // The way through a level, for the autopilot and the guide.
    LevelRoute::Reflect(types);
    // Level scenery built from data.
    RoadMesh::Reflect(types);
    GroundMesh::Reflect(types);
    // Traffic.
    Traffic::Reflect(types);
    ToDetect::Reflect(types);
    StopZAxisRotation::Reflect(types);
    TyreRotation::Reflect(types);
    // The truck's engine hum, its lamps and what it throws into the air.
    EngineSound::Reflect(types);
    TruckLights::Reflect(types);
    WheelSpray::Reflect(types);
    ExhaustSmoke::Reflect(types);
    WaterSplash::Reflect(types);
    // Environment dressing.
    AdjustTerrain::Reflect(types);
    AdjustOffset::Reflect(types);
    SetMaterial::Reflect(types);
    DistanceDrawByLayer::Reflect(types);
    OffLock::Reflect(types);
    um_EnvirementManager::Reflect(types);
    LevelLook::Reflect(types);
}

}  // namespace hw
