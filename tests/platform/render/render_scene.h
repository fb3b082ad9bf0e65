#pragma once
// Small scenes for the renderer's tests: a headless world with a top-down camera, helpers that
// place flat sprites and light meshes, and pixel checks on the drawn frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "support/test_world.h"

namespace lf::testing {

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = tw->GetService<Renderer>();
        ASSERT_NE(renderer, nullptr);
        GameObject& cam = tw->CreateObject("Main Camera");
        cam.transform().localPosition = {0, 10, 0};
        cam.transform().SetLocalEulerAngles({90, 0, 0});
        camera = &cam.AddComponent<Camera>();
        camera->orthographicSize = 5;  // 72 pixels per unit at 1280x720
        camera->backgroundColor = Color::Hex(0x000000FF);
    }

    // A flat sprite lying on the field at (x, z).
    SpriteRenderer& Sprite(const std::string& name, float x, float z, glm::vec2 size = {1, 1},
                           Color color = Color::White(), float yaw = 0) {
        GameObject& o = tw->CreateObject(name);
        o.transform().localPosition = {x, 0, z};
        o.transform().SetLocalEulerAngles({90, yaw, 0});
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = name;
        s.size = size;
        s.color = color;
        return s;
    }

    // A round light mesh (a fan in the object's local XY plane) of `radius` at (x, z).
    MeshRenderer& Light(float x, float z, float radius, Color32 color = {255, 255, 255, 0}, int segments = 48) {
        GameObject& o = tw->CreateObject("Light");
        o.transform().localPosition = {x, 0, z};
        o.transform().SetLocalEulerAngles({90, 0, 0});
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices.push_back({0, 0, 0});
        mesh->uv.push_back({0.5f, 0.5f});
        mesh->colors.push_back(color);
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(segments) * 6.2831853f;
            mesh->vertices.push_back({std::cos(a) * radius, std::sin(a) * radius, 0});
            mesh->uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
            mesh->colors.push_back(color);
        }
        for (int i = 1; i <= segments; ++i) {
            mesh->triangles.push_back(0);
            mesh->triangles.push_back(i);
            mesh->triangles.push_back(i + 1);
        }
        mesh->MarkChanged();
        o.AddComponent<MeshFilter>().mesh = mesh;
        auto& r = o.AddComponent<MeshRenderer>();
        r.material = renderer->LoadMaterial("RadialLight");
        return r;
    }

    Color32 PixelAtWorld(float x, float z) {
        const glm::vec2 p = camera->WorldToScreenPoint({x, 0, z});
        return renderer->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    // Saves the frame for a look by eye when LF_TEST_PICTURES names a folder.
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("LF_TEST_PICTURES"))
            renderer->CaptureScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }

    TestWorld tw;
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
};

inline int Brightness(Color32 c) { return (c.r + c.g + c.b) / 3; }

}  // namespace lf::testing
