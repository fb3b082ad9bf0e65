#pragma once
// The renderer service: draws every frame with SDL2's renderer, accelerated when a GPU is there,
// software otherwise, and into an offscreen picture (a software renderer on an SDL_Surface, no
// display needed) when headless.
//
// One frame, in this order:
//   for each enabled camera, lowest depth first, inside its viewport:
//     1. background colour
//     2. the world: sprites, meshes and particles by sortingOrder (ties: creation order), then
//        RenderStage::World passes
//     3. the light map: ambientLight, plus every visible mesh whose material has `lightMap`
//        added into it, multiplied over the world (skipped while ambientLight is white)
//     4. the camera's BlurEffect, when enabled
//     5. RenderStage::WorldOverlay passes (world-space interface: unlit, not blurred)
//   then RenderStage::Interface passes over the whole screen (unlit).
//
// Headless worlds draw only when asked (RenderFrame, CaptureScreenshot, or drawEveryFrame), so
// logic tests stepping thousands of frames pay nothing for pictures nobody looks at. Windowed
// worlds draw and present every frame.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/render/asset_cache.h"
#include "platform/render/painter.h"
#include "platform/render/render_types.h"
#include "platform/service.h"
#include "platform/window.h"

// The device library's renderer and vertex, opaque here (see render_internal.h).
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Vertex;

namespace lf {

class World;
class Camera;
class LightMapRaster;
class RowBands;
class SpriteRenderer;
class StaticLayer;
class MeshRenderer;
class ParticleSystem;
struct Bounds;

struct RendererConfig {
    bool headless = true;
    Window* window = nullptr;  // required when not headless
    int width = 1280;          // offscreen picture size (headless)
    int height = 720;
    std::filesystem::path assetDir = LF_ASSET_DIR;
};

enum class RenderStage {
    World,         // with the world, under the light map (lit)
    WorldOverlay,  // after the light map, per camera (health bars over zombies)
    Interface,     // over everything, screen space
};

// Something drawn through the Painter at a stage of every frame (the interface's canvases, the
// immediate-mode label). Register with Renderer::AddPass; remove before it goes away.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    // World stages: painter.camera() is the camera being drawn, coordinates are screen pixels
    // (Camera::WorldToScreenPoint).
    virtual void DrawPass(Painter& painter, RenderStage stage) = 0;
};

// What the last drawn frame cost.
struct FrameStats {
    double frameMs = 0;     // whole frame
    double lightMapMs = 0;  // light-map passes
    double worldMs = 0;     // the cameras' sprites, meshes, particles and world passes
    double interfaceMs = 0; // the interface passes
    int sprites = 0, meshes = 0, lights = 0, particles = 0, drawCalls = 0;
    // Static sprites shown through the composed picture, and pictures composed this frame.
    int staticSprites = 0, staticComposes = 0;
};

class Renderer final : public Service, public WindowEventListener {
public:
    static constexpr int kMaxQuality = 2;

    // Null with `error` set (one sentence) when no renderer can be made.
    static std::unique_ptr<Renderer> Create(World& world, const RendererConfig& config, std::string& error);
    ~Renderer() override;

    bool headless() const { return window_ == nullptr; }
    bool accelerated() const { return accelerated_; }

    // --- settings
    // 0 low, 1 medium, 2 high: resolution of the light map (a quarter, half, full) and of blur.
    int qualityLevel() const { return quality_; }
    void SetQualityLevel(int level);
    // Pixels of the picture the game draws (the window's drawable size, or the resolution set).
    glm::ivec2 screenSize() const;
    // The native size of the display the window is on (headless: the offscreen picture's size).
    glm::ivec2 displaySize() const;
    // Windowed: resizes the window, or full screen at that resolution (scaled to the display).
    // Headless: a new offscreen picture of that size. Sizes are clamped to 16..8192.
    bool SetResolution(int width, int height, bool fullscreen);
    bool fullscreen() const { return fullscreen_; }
    // The darkness: the light map starts from this colour; white switches the light map off.
    Color ambientLight = Color::White();
    // Prepares what the first frames of a match would otherwise create (light map and blur
    // targets, built-in pictures, the light material, the interface's font sizes), so the first
    // frame does not stall. There are no shaders to compile on this renderer.
    void WarmupShaders();

    // --- frames
    // Headless: draw every frame anyway (benchmarks, visual runs).
    bool drawEveryFrame = false;
    // Lights are accumulated on the CPU (LightMapRaster) on the software renderer, with
    // SDL_RenderGeometry into a target texture on a GPU. Tests may switch to exercise both.
    bool lightMapOnCpu = true;
    // On the software renderer, the static sprites first in the main camera's drawing order (the
    // map's floor and decor) are composed into one picture copied into every frame (see
    // static_layer.h). Tests switch it off to compare with the sprites drawn one by one.
    bool composeStaticLayer = true;
    // Draws a frame now into the screen (headless: the offscreen picture).
    void RenderFrame();
    // Draws the current frame and saves it as a PNG. A relative path is inside the data folder
    // (world().settings.folder()) and may not climb out of it; the file is written to a
    // temporary name and renamed, so a reader never sees half a picture. Logs and returns false
    // on failure.
    bool CaptureScreenshot(const std::filesystem::path& path);
    // Draws the current frame and keeps it in memory, in place of any kept before, so that it
    // can be saved later as it was (a match's last frame of play, before the popup over it).
    // False when it could not be drawn or read back (logged).
    bool KeepFrame();
    bool hasKeptFrame() const { return kept_ != nullptr; }
    // Saves the kept frame as CaptureScreenshot saves a new one (same path rules); false and a
    // log line when there is none or it could not be written.
    bool SaveKeptFrame(const std::filesystem::path& path);
    void DropKeptFrame();
    // Headless: one pixel of the last drawn frame (black outside the picture).
    Color32 ReadPixel(int x, int y) const;
    const FrameStats& stats() const { return stats_; }

    // --- cameras and visibility
    Camera* mainCamera() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // Seen by an enabled camera whose culling mask has `layer`.
    bool IsVisibleToAnyCamera(const Bounds& worldBounds, int layer = 0) const;

    // --- assets and passes
    std::shared_ptr<Material> LoadMaterial(std::string_view name) { return assets_->LoadMaterial(name); }
    AssetCache& assets() { return *assets_; }
    Painter& painter() { return *painter_; }
    SDL_Renderer* sdl() const { return renderer_; }
    void AddPass(RenderPass* pass, RenderStage stage, int order = 0);
    void RemovePass(RenderPass* pass);

    // --- registration by the components themselves
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(SpriteRenderer* s);
    void Remove(SpriteRenderer* s);
    // A static sprite was edited (SpriteRenderer::MarkChanged): the static layer is composed again.
    void StaticSpriteChanged();
    void Add(MeshRenderer* m);
    void Remove(MeshRenderer* m);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);

    void OnDraw() override;
    void OnWindowEvent(const SDL_Event& event) override;
    void OnWindowDestroyed() override;

private:
    Renderer(World& world, const RendererConfig& config);
    bool MakeHeadless(int width, int height, std::string& error);
    bool MakeWindowed(std::string& error);
    // On an emulated GPU: whether it (rather than SDL's software renderer) draws the window, as
    // measured now or remembered for this display and size (renderer_ is the one chosen after).
    bool ChooseEmulatedGpu(SDL_Window* window);
    void ReleaseSdl();
    // The picture the frame is drawn into when the processor can write its pixels (the offscreen
    // picture, or a software renderer's window surface of the right format), else null.
    SDL_Surface* CpuPicture();
    void DrawFrame(SDL_Texture* target);
    void DrawCamera(Camera& camera, SDL_Texture* target);
    // The camera's sprites, meshes and particles in drawing order (drawList_), lights aside.
    void CollectDrawList(Camera& camera);
    // Draws the static sprites first in drawList_ through the static layer when it can; how many
    // of the list's items that drew.
    size_t DrawStaticLayer(Camera& camera, const Rect& view, const SDL_Rect& clip);
    // Draws drawList_ from item `first` on.
    void DrawWorld(Camera& camera, const Rect& view, size_t first);
    // Drawing coordinates are the target's pixels (no logical scaling).
    bool OneToOne() const;
    void DrawLightMap(Camera& camera, const Rect& view, SDL_Texture* target);
    void DrawBlur(Camera& camera, const Rect& view, SDL_Texture* scene, SDL_Texture* target);
    void DrawPasses(RenderStage stage);
    SDL_Texture* Target(SDL_Texture*& slot, int w, int h);
    bool SavePng(SDL_Surface* surface, const std::filesystem::path& file);
    // The file a screenshot path names (relative: inside the data folder); empty when refused.
    std::filesystem::path ScreenshotFile(const std::filesystem::path& path);
    // Draws the frame and reads it back into a new picture (the caller frees it); null on failure.
    SDL_Surface* DrawToPicture(const std::filesystem::path& forFile);
    SDL_Surface* kept_ = nullptr;  // KeepFrame's picture

    World& world_;
    RendererConfig config_;
    Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless picture
    SDL_Renderer* renderer_ = nullptr;
    bool accelerated_ = false;
    bool fullscreen_ = false;
    glm::ivec2 logicalSize_{0};
    int quality_ = kMaxQuality;
    std::unique_ptr<AssetCache> assets_;
    std::unique_ptr<Painter> painter_;

    std::vector<Camera*> cameras_;
    std::vector<Camera*> cameraOrder_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<ParticleSystem*> particles_;
    struct PassEntry {
        RenderPass* pass;
        RenderStage stage;
        int order;
        uint64_t added;
    };
    std::vector<PassEntry> passes_;
    uint64_t passSerial_ = 0;

    struct DrawItem {
        int order;
        uint64_t serial;
        int kind;  // 0 sprite, 1 mesh, 2 particles
        void* what;
    };
    std::vector<DrawItem> drawList_;
    std::vector<SpriteRenderer*> staticRun_;
    std::unique_ptr<StaticLayer> staticLayer_;
    uint64_t staticEdits_ = 0;
    std::vector<MeshRenderer*> lightList_;
    std::vector<SDL_Vertex> meshVertices_;

    SDL_Texture* lightMap_ = nullptr;
    SDL_Texture* lightUpload_ = nullptr;  // streaming copy of the CPU light map
    // The light map's row bands: worker threads for the CPU light map (LF_LIGHT_THREADS workers,
    // 0 for none; by default one less than the processors, at most three).
    std::unique_ptr<RowBands> lightBands_;
    std::unique_ptr<LightMapRaster> cpuLight_;  // made with the renderer
    SDL_Texture* blurScene_ = nullptr;
    SDL_Texture* blurSteps_[4] = {};
    SDL_Texture* blurTemp_ = nullptr;
    SDL_Texture* capture_ = nullptr;
    FrameStats stats_;
};

}  // namespace lf
