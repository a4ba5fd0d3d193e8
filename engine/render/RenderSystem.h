#pragma once

#include "engine/scene/SceneSystem.h"

#include <cstdint>
#include <vector>

namespace engine {

class Light;
class Renderer;
class Scene;

// The scene's renderers. After the frame hooks (and after the UI and the camera rig) it
// advances trails and particles and checks which watched renderers (those whose node has a
// component with a became-visible hook) the main camera sees, sending onBecameVisible on each
// change from unseen to seen. This runs in headless mode too, so that visibility never
// depends on drawing.
class RenderSystem final : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene) : scene_(scene) {}
    int order() const override { return 300; }
    void afterFrame(float dt) override;

    // Live renderers in the order they went live (the drawing order of the 3D view).
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    void add(Renderer* r);
    void remove(Renderer* r);
    // Live lights in the order they went live; the first is the main light.
    const std::vector<Light*>& lights() const { return lights_; }
    // The scene's main light (the first live one), or null.
    const Light* mainLight() const { return lights_.empty() ? nullptr : lights_.front(); }
    void add(Light* l);
    void remove(Light* l);

    // Updates each renderer's seen flag against the main camera and sends the hooks.
    void updateVisibility();

private:
    // The watched renderers, in the order of renderers_, found again only after a renderer
    // or a listener came or went; those no longer watched are marked unseen then.
    void refreshWatched();

    Scene& scene_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> moving_;  // those of renderers_ that move by themselves
    std::vector<Renderer*> watched_;
    bool renderersChanged_ = true;
    std::uint64_t listenersSeen_ = 0;
    std::vector<Light*> lights_;
    std::vector<Renderer*> becameVisible_; // kept between frames: no allocation once grown
};

} // namespace engine
