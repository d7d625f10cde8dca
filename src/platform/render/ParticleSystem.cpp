#include "platform/render/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

void ParticleSystem::Play() {
    if (!playing) playTime = 0;
    playing = true;
    paused = false;
}

void ParticleSystem::Stop() {
    playing = false;
    paused = false;
}

void ParticleSystem::Pause() {
    if (playing) paused = true;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    Clear();
}

void ParticleSystem::Update() {
    if (!isPlaying()) return;
    playTime += engine().time.deltaTime;
    if (!looping && playTime >= duration) Stop();
}

void ParticleSystem::Reflect(TypeRegistry& types) {
    types.Component<ParticleSystem>("ParticleSystem")
        .Field("effect", &ParticleSystem::effect)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startColor", &ParticleSystem::startColor)
        .Property<bool>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); })
        .Property<bool>("isEmitting", [](const ParticleSystem& p) { return p.isEmitting(); })
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Pause", &ParticleSystem::Pause)
        .Op("Clear", &ParticleSystem::Clear);
}

}  // namespace hw
