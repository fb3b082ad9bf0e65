/*
 * Builds an SDL renderer over a window or an offscreen surface and turns the registered cameras,
 * sprites, meshes, particle systems and passes into one picture per frame. DrawFrame sorts the
 * enabled cameras and hands each to DrawCamera, which gathers a sorted draw list, lets the static
 * layer take the front of it, draws the rest, and then applies light, blur and overlay passes. The
 * draw list, light list, vertex buffer and frame statistics are members reused between cameras and
 * frames, so a camera's lists hold good only until the next one is collected. Textures, caches and
 * the painter depend on the SDL renderer and must be released before it.
 */
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#if defined(__linux__)
#endif
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/game_object.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/light_map.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_internal.h"
#include "platform/render/row_bands.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/static_layer.h"
#include "platform/render/world_view.h"
#include "platform/world.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

// The name of the GPU behind an OpenGL renderer, or empty (another renderer, or unknown).
std::string_view GpuName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    // Comparing six characters also accepts names that go on after "opengl", such as SDL's OpenGL
    // ES renderers. SDL's other back ends have no OpenGL context to ask, so they give an empty
    // name.
    if (SDL_GetRendererInfo(r, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

// A GPU that is emulated on the processor (a virtual display, a machine without a GPU): whether
// it or SDL's software renderer draws the game faster depends on the processors and the window's
// size (two cores, 1280x720: 43 ms against 19 ms a frame; fifteen, 2400x1080: 18 against 45), so
// it is measured (renderer_choice.cpp).
bool EmulatedGpu(std::string_view gpu) {
    // The search is for a substring and is case-sensitive, because drivers surround these words
    // with versions and processor details. An empty name matches nothing, so an unknown GPU counts
    // as a real one.
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (gpu.find(soft) != std::string_view::npos) return true;
    return false;
}

// Removes by moving the last element into the gap, so nothing is shifted but the order changes:
// taking B out of A, B, C, D leaves A, D, C. Code that needs an order must sort or compare
// serials, as the draw list and mainCamera do. An item that is not in the list is ignored.
template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Keeps the lists free of duplicates, so a component that registers twice is drawn once and a
// single EraseOne removes it completely.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(World& world, const RendererConfig& config, std::string& error) {
    // The constructor is private, so std::make_unique cannot reach it. If either Make function
    // fails, the unique_ptr destroys the half-built renderer and ReleaseSdl frees whatever had
    // been made.
    auto r = std::unique_ptr<Renderer>(new Renderer(world, config));
    const bool ok = config.headless || config.window == nullptr ? r->MakeHeadless(config.width, config.height, error)
                                                                : r->MakeWindowed(error);
    if (!ok) return nullptr;
    return r;
}

Renderer::Renderer(World& world, const RendererConfig& config) : world_(world), config_(config) {
    if (TTF_WasInit() == 0) TTF_Init();
    IMG_Init(IMG_INIT_PNG);
    // The lists are cleared, not freed, between frames, so the capacity reserved here is kept and
    // ordinary frames need not allocate.
    drawList_.reserve(1024);
    staticRun_.reserve(1024);
    lightList_.reserve(64);
    meshVertices_.reserve(2048);
    cameraOrder_.reserve(8);
    cpuLight_ = std::make_unique<LightMapRaster>();
    const char* threads = std::getenv("LF_LIGHT_THREADS");
    // Text that is not a number reads as 0, which means no worker threads; "12" is clamped to 7.
    // The default applies only when the variable is not set at all.
    const int workers = threads != nullptr ? std::clamp(std::atoi(threads), 0, 7) : RowBands::DefaultWorkers();
    if (workers > 0) {
        lightBands_ = std::make_unique<RowBands>(workers);
        // The raster is given a plain pointer while lightBands_ keeps ownership. Members are
        // destroyed in reverse order of declaration, so cpuLight_ goes before the bands it points
        // to; keep that order in the header.
        cpuLight_->SetBands(lightBands_.get());
    }
}

Renderer::~Renderer() {
    DropKeptFrame();
    ReleaseSdl();
    // window_ is already null when the window went first (OnWindowDestroyed), and then there is no
    // listener to remove.
    if (window_ != nullptr) window_->RemoveListener(this);
}

// Frees things in order of dependence: the static layer was given the painter and the cache, the
// painter was given the cache, and all of them work with renderer_. SDL_DestroyRenderer also frees
// the textures made with it, so destroying one afterwards would touch freed memory. The surface
// comes last because the software renderer draws into it. Each pointer is reset, so a second call,
// from the destructor after OnWindowDestroyed, does nothing.
void Renderer::ReleaseSdl() {
    staticLayer_.reset();
    painter_.reset();
    assets_.reset();
    for (SDL_Texture** t : {&lightMap_, &lightUpload_, &blurScene_, &blurTemp_, &capture_, &blurSteps_[0], &blurSteps_[1], &blurSteps_[2], &blurSteps_[3]}) {
        if (*t != nullptr) SDL_DestroyTexture(*t);
        *t = nullptr;
    }
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

bool Renderer::MakeHeadless(int width, int height, std::string& error) {
    width = std::clamp(width, 16, 8192);
    height = std::clamp(height, 16, 8192);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // If the surface could not be made, renderer_ stays null, so the one check below reports both
    // failures.
    if (surface_ != nullptr) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        error = std::string("The offscreen renderer could not be made (") + SDL_GetError() + ").";
        return false;
    }
    // lightMapOnCpu is left alone here, unlike in MakeWindowed, so a value set by a test survives
    // a change of resolution.
    accelerated_ = false;
    if (!assets_) assets_ = std::make_unique<AssetCache>(renderer_, world_.log, config_.assetDir);
    painter_ = std::make_unique<Painter>(renderer_, *assets_);
    return true;
}

bool Renderer::MakeWindowed(std::string& error) {
    window_ = config_.window;
    // SDL reads this hint when a texture is created, so it has to be set before the caches make
    // their first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A software renderer draws into the window's surface, which SDL would otherwise show through
    // a GPU renderer of its own: on a machine without a GPU an emulated one that cost more than
    // the whole frame. Straight to the window it is; a GPU renderer never uses that surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_->sdl(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // On an emulated GPU the software renderer may draw faster: a few frames of each are measured
    // (once per display and window size), unless a renderer was asked for by name (SDL's
    // render-driver setting). A real GPU is kept.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // An empty hint counts as no request, the same as one that was never set.
    if (renderer_ != nullptr && (asked == nullptr || *asked == '\0')) {
        if (const std::string_view gpu = GpuName(renderer_); EmulatedGpu(gpu)) {
            // The name belongs to the OpenGL driver, so it is copied into the log line before
            // ChooseEmulatedGpu, which may replace the renderer it was read from.
            std::string line = "The GPU is emulated (";
            line += gpu;
            line += ").";
            world_.log.Debug(line);
            ChooseEmulatedGpu(window_->sdl());
        }
    }
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_->sdl(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (renderer_ == nullptr) {
        error = std::string("No renderer could be made for the game window (") + SDL_GetError() + ").";
        return false;
    }
    // What was made decides, not what was asked for: SDL hands out its software renderer for an
    // accelerated request when the render-driver hint names it or no GPU driver works.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    accelerated_ = !IsSoftwareRenderer(renderer_);
    lightMapOnCpu = !accelerated_;
    world_.log.Debug(fmt::format("Renderer: {} ({})", info.name != nullptr ? info.name : "?",
                                accelerated_ ? "accelerated" : "software"));
    window_->AddListener(this);
    // Made only once the choice of renderer is final, because textures belong to the renderer that
    // created them and cannot be drawn by another.
    assets_ = std::make_unique<AssetCache>(renderer_, world_.log, config_.assetDir);
    painter_ = std::make_unique<Painter>(renderer_, *assets_);
    return true;
}

void Renderer::OnWindowDestroyed() {
    // The window goes first at shutdown: everything made with its renderer goes with it.
    ReleaseSdl();
    // With renderer_ and window_ both null, OnDraw and RenderFrame return at once and the
    // destructor leaves the window alone.
    window_ = nullptr;
}

void Renderer::OnWindowEvent(const SDL_Event&) {
    // Sizes are read every frame (screenSize); targets follow in Target(). Nothing to do here but
    // keep listening, so a resize is seen in the very next frame.
}

// quality_ is used directly as an index into a table of three scales, so it must stay within
// 0..kMaxQuality.
void Renderer::SetQualityLevel(int level) { quality_ = std::clamp(level, 0, kMaxQuality); }

// Gives the size in the coordinates that drawing uses. In full screen with a logical size that is
// the logical size, not the display's pixels, since SDL scales afterwards. Without a surface,
// logical size or renderer the result is 0 by 0.
glm::ivec2 Renderer::screenSize() const {
    if (surface_ != nullptr) return {surface_->w, surface_->h};
    if (logicalSize_.x > 0) return logicalSize_;
    int w = 0, h = 0;
    if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

glm::ivec2 Renderer::displaySize() const {
    if (window_ == nullptr) return screenSize();
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_->sdl());
    // A display that cannot be found or queried falls back to the size being drawn, so callers get
    // a usable size.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return screenSize();
    return {mode.w, mode.h};
}

bool Renderer::SetResolution(int width, int height, bool fullscreen) {
    width = std::clamp(width, 16, 8192);
    height = std::clamp(height, 16, 8192);
    fullscreen_ = fullscreen;
    if (window_ == nullptr) {
        // The same size keeps the present picture and its caches, as rebuilding them would be
        // wasted work.
        if (surface_ != nullptr && surface_->w == width && surface_->h == height) return true;
        // A new picture needs a new software renderer; pictures made for the old one are
        // rasterised again on demand (sprite files stay loaded).
        for (SDL_Texture** t : {&lightMap_, &lightUpload_, &blurScene_, &blurTemp_, &capture_, &blurSteps_[0], &blurSteps_[1], &blurSteps_[2], &blurSteps_[3]}) {
            if (*t != nullptr) SDL_DestroyTexture(*t);
            *t = nullptr;
        }
        // Has to be read while the cache still exists; config_ then carries the folder to the new
        // cache that MakeHeadless builds.
        const fs::path dir = assets_->assetDir();
        // The same order of release as in ReleaseSdl: users of the renderer first, then the
        // renderer, then the surface it draws into.
        staticLayer_.reset();
        painter_.reset();
        assets_.reset();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        config_.assetDir = dir;
        std::string error;
        if (!MakeHeadless(width, height, error)) {
            world_.log.Error(error);
            return false;
        }
        return true;
    }
    if (fullscreen) {
        if (SDL_SetWindowFullscreen(window_->sdl(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            world_.log.Error(fmt::format("Full screen is not available ({}).", SDL_GetError()));
            return false;
        }
        // Desktop full screen keeps the display's own mode, so the requested size is reached by
        // scaling: 1280x720 on a 2560x1440 display draws at scale 2. OneToOne is then false, which
        // turns off the static layer and direct writes to the picture.
        SDL_RenderSetLogicalSize(renderer_, width, height);
        logicalSize_ = {width, height};
    } else {
        SDL_SetWindowFullscreen(window_->sdl(), 0);
        // A logical size of 0 by 0 switches SDL's scaling off, and clearing logicalSize_ makes
        // screenSize ask the renderer for its output size again.
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
        logicalSize_ = {0, 0};
        SDL_SetWindowSize(window_->sdl(), width, height);
    }
    return true;
}

void Renderer::WarmupShaders() {
    const glm::ivec2 s = screenSize();
    static constexpr float kLightScale[] = {0.25f, 0.5f, 1.0f};
    // At quality 0 a 1280x720 picture gets a 320x180 light map. The lower bound of 1 matters for
    // tiny sizes: 3 pixels at a quarter would truncate to 0, which is not a valid texture size.
    const float k = kLightScale[quality_];
    Target(lightMap_, std::max(1, static_cast<int>(static_cast<float>(s.x) * k)),
           std::max(1, static_cast<int>(static_cast<float>(s.y) * k)));
    Target(blurScene_, s.x, s.y);
    assets_->Builtin("@radial");
    assets_->Builtin("@dot");
    assets_->Builtin("@white");
    assets_->LoadMaterial("RadialLight");
    for (int size : {12, 14, 16, 18, 20, 24, 28, 32, 40, 48}) assets_->GetFont(size, false);
    world_.log.Debug("Renderer warmed up");
}

// --- registration

void Renderer::Add(Camera* c) { AddOnce(cameras_, c); }
void Renderer::Remove(Camera* c) { EraseOne(cameras_, c); }
void Renderer::Add(SpriteRenderer* s) { AddOnce(sprites_, s); }
// The count goes into the static layer's content description. An edited sprite keeps its serial,
// so without this number the change would not show there.
void Renderer::StaticSpriteChanged() { ++staticEdits_; }
void Renderer::Remove(SpriteRenderer* s) { EraseOne(sprites_, s); }
void Renderer::Add(MeshRenderer* m) { AddOnce(meshes_, m); }
void Renderer::Remove(MeshRenderer* m) { EraseOne(meshes_, m); }
void Renderer::Add(ParticleSystem* p) { AddOnce(particles_, p); }
void Renderer::Remove(ParticleSystem* p) { EraseOne(particles_, p); }

void Renderer::AddPass(RenderPass* pass, RenderStage stage, int order) {
    // Removing first keeps a pass registered once, at one stage. Adding it again moves it to the
    // new stage and order and gives it a new serial, which puts it behind passes of equal order.
    RemovePass(pass);
    passes_.push_back({pass, stage, order, passSerial_++});
    // std::sort does not keep equal elements in place, so the serial settles ties: passes of the
    // same order draw in the order they were added.
    std::sort(passes_.begin(), passes_.end(), [](const PassEntry& a, const PassEntry& b) {
        return a.order != b.order ? a.order < b.order : a.added < b.added;
    });
}

void Renderer::RemovePass(RenderPass* pass) {
    std::erase_if(passes_, [pass](const PassEntry& e) { return e.pass == pass; });
}

// Among enabled cameras marked isMain the one created first wins, whatever its place in the list,
// because EraseOne reorders the list. Null when there is none.
Camera* Renderer::mainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isMain && c->isActiveAndEnabled() && (best == nullptr || c->serial() < best->serial())) best = c;
    return best;
}

bool Renderer::IsVisibleToAnyCamera(const Bounds& b, int layer) const {
    // Masking with 31 keeps the shift within the 32-bit mask, where a larger shift would be
    // undefined. Layer 33 therefore tests the same bit as layer 1.
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (c->cullingMask & bit) != 0 && c->Sees(b)) return true;
    return false;
}

// --- drawing

SDL_Texture* Renderer::Target(SDL_Texture*& slot, int w, int h) {
    // A target of the right size is reused with its old contents. Any other is destroyed, so take
    // the returned pointer afresh for each use and do not keep it across a change of size. After a
    // failed creation the slot holds null, not the destroyed texture.
    if (slot != nullptr) {
        int tw = 0, th = 0;
        SDL_QueryTexture(slot, nullptr, nullptr, &tw, &th);
        if (tw == w && th == h) return slot;
        SDL_DestroyTexture(slot);
    }
    slot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (slot == nullptr) {
        world_.log.Error(fmt::format("An offscreen target of {}x{} could not be made ({}).", w, h, SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureScaleMode(slot, SDL_ScaleModeLinear);
    return slot;
}

void Renderer::OnDraw() {
    if (renderer_ == nullptr) return;
    if (window_ == nullptr && !drawEveryFrame) return;
    DrawFrame(nullptr);
    // Presenting happens here and not in RenderFrame, which only leaves the finished picture in
    // the render target.
    if (window_ != nullptr) SDL_RenderPresent(renderer_);
}

void Renderer::RenderFrame() {
    if (renderer_ == nullptr) return;
    DrawFrame(nullptr);
}

// A null target means the renderer's own output: the window, or the offscreen surface when
// headless.
void Renderer::DrawFrame(SDL_Texture* target) {
    const Uint64 t0 = SDL_GetPerformanceCounter();
    // Reset once per frame, because DrawCamera adds its times and counts to these totals for each
    // camera in turn.
    stats_ = FrameStats{};
    painter_->ResetCounters();
    assets_->TrimScaledCopies();
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clears the whole target, so areas that no camera's viewport covers are black instead of
    // showing the last frame.
    SDL_RenderClear(renderer_);

    cameraOrder_.clear();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) cameraOrder_.push_back(c);
    // Cameras of greater depth draw later and so over the others; equal depths fall back to
    // creation order, which keeps the result steady from frame to frame.
    std::sort(cameraOrder_.begin(), cameraOrder_.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->serial() < b->serial();
    });
    for (Camera* c : cameraOrder_) DrawCamera(*c, target);

    SDL_SetRenderTarget(renderer_, target);
    const Uint64 interface = SDL_GetPerformanceCounter();
    painter_->Begin(screenSize(), nullptr);
    DrawPasses(RenderStage::Interface);
    painter_->End();
    // SDL queues drawing commands, so they are carried out here to count in the interface's time
    // and not in whatever comes next.
    SDL_RenderFlush(renderer_);
    stats_.interfaceMs = Ms(interface, SDL_GetPerformanceCounter());
    stats_.drawCalls = painter_->drawCalls();
    stats_.frameMs = Ms(t0, SDL_GetPerformanceCounter());
}

void Renderer::DrawPasses(RenderStage stage) {
    // The loop walks passes_ directly, so a pass must not add or remove passes from inside
    // DrawPass: that would invalidate the iteration.
    for (const PassEntry& e : passes_)
        if (e.stage == stage) e.pass->DrawPass(*painter_, stage);
    painter_->Flush();
}

void Renderer::DrawCamera(Camera& camera, SDL_Texture* target) {
    const Rect view = camera.pixelRect();
    BlurEffect* blur = camera.gameObject().GetComponent<BlurEffect>();
    const bool blurred = blur != nullptr && blur->isActiveAndEnabled();
    const glm::ivec2 screen = screenSize();
    SDL_Texture* drawTarget = target;
    if (blurred) {
        SDL_Texture* scene = Target(blurScene_, screen.x, screen.y);
        // If the scene texture cannot be made, drawTarget stays equal to target: the camera is
        // drawn straight into the frame and the blur step below is skipped.
        if (scene != nullptr) drawTarget = scene;
    }
    SDL_SetRenderTarget(renderer_, drawTarget);
    // The size is rounded up so that a fractional viewport keeps its last partial pixel: a width
    // of 320.5 gives 321.
    const SDL_Rect clip{static_cast<int>(view.x), static_cast<int>(view.y), static_cast<int>(std::ceil(view.w)),
                        static_cast<int>(std::ceil(view.h))};
    if (camera.clearBackground) {
        const Color32 bg = ToColor32(camera.backgroundColor);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // The background's own alpha is ignored; with blending off and alpha 255 the fill replaces
        // what was there.
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    const Uint64 world = SDL_GetPerformanceCounter();
    CollectDrawList(camera);
    // Needs the list collected just above and returns how many items at its front are already
    // drawn. DrawWorld starts from that index, so a wrong count would drop sprites or draw them
    // twice.
    const size_t first = DrawStaticLayer(camera, view, clip);
    painter_->Begin(screen, &camera);
    // The processor may write pixels directly only when the drawing goes to the frame itself, not
    // to the blur texture, and when coordinates match pixels exactly.
    if (drawTarget == nullptr && OneToOne()) painter_->SetCpuTarget(CpuPicture());
    painter_->PushClip(view);
    DrawWorld(camera, view, first);
    DrawPasses(RenderStage::World);
    painter_->End();
    SDL_RenderFlush(renderer_);  // SDL's queued drawing belongs to the world's time
    stats_.worldMs += Ms(world, SDL_GetPerformanceCounter());

    // Light comes before blur, so the blur works on the lit picture.
    if (camera.useLightMap) DrawLightMap(camera, view, drawTarget);
    if (blurred && drawTarget != target) DrawBlur(camera, view, drawTarget, target);

    // Light and blur may have left another target selected. The overlay goes to the final one,
    // which keeps it sharp and unlit.
    SDL_SetRenderTarget(renderer_, target);
    painter_->Begin(screen, &camera);
    painter_->PushClip(view);
    DrawPasses(RenderStage::WorldOverlay);
    painter_->End();
}

void Renderer::CollectDrawList(Camera& camera) {
    const uint32_t mask = camera.cullingMask;
    auto culled = [mask](const Component& c) {
        return (mask & (1u << (static_cast<uint32_t>(c.gameObject().layer) & 31u))) == 0;
    };
    drawList_.clear();
    lightList_.clear();
    // Sprites are not tested against the camera's view here, unlike meshes. The run of static
    // sprites therefore stays the same while the camera moves, and DrawSpriteInView gets the view
    // when a sprite is drawn singly.
    for (SpriteRenderer* s : sprites_)
        if (s->isActiveAndEnabled() && !s->sprite.empty() && s->color.a > 0.0f && !culled(*s))
            drawList_.push_back({s->sortingOrder, s->serial(), 0, s});
    for (MeshRenderer* m : meshes_) {
        if (!m->isActiveAndEnabled() || culled(*m)) continue;
        // DrawWorld dereferences the mesh without a check and relies on this test.
        const Mesh* mesh = m->mesh();
        if (mesh == nullptr || mesh->triangles.empty()) continue;
        if (!camera.Sees(m->bounds())) continue;
        // Light meshes are kept out of the draw list, so they are not painted as ordinary geometry
        // in the world.
        if (m->material && m->material->lightMap)
            lightList_.push_back(m);
        else
            drawList_.push_back({m->sortingOrder, m->serial(), 1, m});
    }
    for (ParticleSystem* p : particles_)
        if (p->isActiveAndEnabled() && p->drawInWorld && p->particleCount() > 0 && !culled(*p))
            drawList_.push_back({p->sortingOrder, p->serial(), 2, p});
    // Sprites, meshes and particles share one order, so a mesh can lie between two sprites.
    // Serials break ties because std::sort alone would leave them in no fixed order.
    std::sort(drawList_.begin(), drawList_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.order != b.order ? a.order < b.order : a.serial < b.serial;
    });
}

bool Renderer::OneToOne() const {
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return sx == 1.0f && sy == 1.0f;
}

size_t Renderer::DrawStaticLayer(Camera& camera, const Rect& view, const SDL_Rect& clip) {
    // On SDL's software renderer only, for the main camera over its own background, drawn one to
    // one (no logical scaling): a GPU draws the tiles itself at no cost to the processor.
    staticRun_.clear();
    StaticLayer::Content content;
    // Stops at the first item that is not a static sprite, since a static sprite sorted after a
    // moving one must be painted over it. With static, static, moving, static the run is two long
    // and DrawWorld draws the other two.
    for (const DrawItem& item : drawList_) {
        if (item.kind != 0 || !static_cast<SpriteRenderer*>(item.what)->isStatic) break;
        staticRun_.push_back(static_cast<SpriteRenderer*>(item.what));
        content.which = StaticLayer::Mix(content.which, item.serial);
    }
    // Returning 0 is the general fallback: DrawWorld then draws the whole list, static sprites
    // included, one by one.
    if (staticRun_.empty() || !composeStaticLayer || accelerated_ || !camera.clearBackground ||
        &camera != mainCamera() || !OneToOne())
        return 0;
    if (!staticLayer_) staticLayer_ = std::make_unique<StaticLayer>(renderer_, *painter_, *assets_);
    // Together with the mixed serials these fields describe what the composed picture depends on:
    // scale, size, background, the number of sprites and the count of edits.
    content.ppu = camera.pixelsPerUnit();
    content.width = clip.w;
    content.height = clip.h;
    content.background = ToColor32(camera.backgroundColor);
    content.sprites = staticRun_.size();
    content.edits = staticEdits_;
    // Draw may or may not compose a new picture, so the difference in the running count tells how
    // many this call made.
    const int composes = staticLayer_->composes();
    if (!staticLayer_->Draw(camera, MakeView(camera, view), clip, staticRun_, content)) return 0;
    stats_.staticComposes += staticLayer_->composes() - composes;
    stats_.staticSprites += static_cast<int>(staticRun_.size());
    return staticRun_.size();
}

void Renderer::DrawWorld(Camera& camera, const Rect& view, size_t first) {
    const View map = MakeView(camera, view);
    for (size_t i = first; i < drawList_.size(); ++i) {
        const DrawItem& item = drawList_[i];
        if (item.kind == 0) {
            if (DrawSpriteInView(*painter_, *assets_, *static_cast<SpriteRenderer*>(item.what), map, view))
                ++stats_.sprites;
        } else if (item.kind == 1) {
            auto* m = static_cast<MeshRenderer*>(item.what);
            const Mesh& mesh = *m->mesh();
            const glm::mat4 toWorld = m->transform().localToWorldMatrix();
            const Color tint = m->material ? m->material->color : Color::White();
            // Colours and texture coordinates count only when there is one for each vertex.
            // Otherwise the tint alone is used, or the coordinate (0, 0), and the arrays are never
            // read past their end.
            const bool colored = mesh.colors.size() == mesh.vertices.size();
            const bool textured = mesh.uv.size() == mesh.vertices.size();
            meshVertices_.clear();
            for (size_t i = 0; i < mesh.vertices.size(); ++i) {
                glm::vec2 p = map(glm::vec3(toWorld * glm::vec4(mesh.vertices[i], 1.0f)));
                p.y += (i & 1) != 0 ? 0.01f : 0.0f;  // no flat shared edge drawn twice (see lights)
                const Color c = colored ? ToColor(mesh.colors[i]) * tint : tint;
                // SDL refuses a whole mesh with a texture coordinate outside 0..1: keep them inside.
                const glm::vec2 t = textured ? glm::clamp(mesh.uv[i], 0.0f, 1.0f) : glm::vec2(0.0f);
                // The mesh's v runs upwards and SDL's runs down from the top of the texture, so v
                // = 0.25 becomes 0.75.
                meshVertices_.push_back(SDL_Vertex{{p.x, p.y}, Byte(c), {t.x, 1.0f - t.y}});
            }
            const Texture* tex = m->material ? assets_->MaterialTexture(*m->material) : nullptr;
            painter_->DrawGeometry(tex, std::span<const SDL_Vertex>(meshVertices_), std::span<const int>(mesh.triangles),
                                   m->material ? m->material->blend : BlendMode::Alpha);
            ++stats_.meshes;
        } else {
            auto* p = static_cast<ParticleSystem*>(item.what);
            // Local particles are carried by the emitter's transform at the moment of drawing, so
            // they move with it. The others hold world positions whose second coordinate is the
            // world's z, with y at 0, and ignore the emitter's scale.
            const bool local = p->simulationSpace == ParticleSpace::Local;
            const glm::mat4 toWorld = p->transform().localToWorldMatrix();
            const float scale = local ? p->transform().lossyScale().x : 1.0f;
            // One picture size serves the whole system, taken from the largest starting size. With
            // startSizeMax 0.5, scale 1 and 40 pixels per unit it is 20; a result of 2 is raised
            // to 4.
            const int px = std::max(4, static_cast<int>(p->startSizeMax * scale * map.ppu));
            const Texture* tex = p->sprite.empty() ? assets_->Builtin("@dot") : assets_->Sprite(p->sprite, px, px);
            if (tex == nullptr) continue;
            for (const ParticleSystem::Particle& q : p->particles()) {
                const glm::vec3 w = local ? glm::vec3(toWorld * glm::vec4(q.position, 0.0f, 1.0f))
                                          : glm::vec3(q.position.x, 0.0f, q.position.y);
                const glm::vec2 c = map(w);
                const float size = p->ParticleSize(q) * scale * map.ppu;
                // The rectangle is centred on the particle and turned about its middle: size 20 at
                // (100, 50) starts at (90, 40).
                painter_->DrawTexture(tex, Rect{c.x - size * 0.5f, c.y - size * 0.5f, size, size}, p->ParticleColor(q),
                                      p->ParticleUv(q), q.rotation, {0.5f, 0.5f}, p->blend);
                ++stats_.particles;
            }
        }
    }
}

}  // namespace lf
