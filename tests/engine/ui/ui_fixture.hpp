/*
 * Sets up a UI scene in which the test itself plays the pointer. SetUp hangs a camera under the
 * root and gives it a scripted input that the fixture also keeps, so whatever a test writes there
 * is what the camera reads in the next frame. With 720 units on 720 pixels, one unit is one pixel
 * until a test changes the screen. An EventLog added to a widget's object records what the camera
 * sends it.
 */
#pragma once
// A scene with a UI root and camera on a 1280x720 screen, scripted pointers
// and helpers to make widgets.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/screen.hpp"
#include "engine/ui/scripted_ui_input.hpp"
#include "engine/ui/ui_camera.hpp"
#include "engine/ui/ui_event_handler.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_widget.hpp"
#include "support/scene_fixture.hpp"

namespace ui_test {

// Records every event it is sent, in order.
class EventLog : public engine::Component, public engine::UIEventHandler {
public:
    std::vector<std::string> events;
    // The sum of the drag steps, so that a drag spread over several frames can be checked as one
    // distance.
    engine::Vector2 dragged;

    void OnHover(bool over) override { events.push_back(over ? "hover" : "unhover"); }
    void OnPress(bool down) override { events.push_back(down ? "press-down" : "press-up"); }
    void OnClick() override { events.push_back("click"); }
    void OnDoubleClick() override { events.push_back("double-click"); }
    void OnRelease() override { events.push_back("release"); }
    void OnDrag(engine::Vector2 d) override {
        events.push_back("drag");
        dragged += d;
    }
    void OnDragEnd() override { events.push_back("drag-end"); }
    int Count(const std::string& e) const {
        int n = 0;
        // Whole names only: "press" matches neither "press-down" nor "press-up".
        for (const auto& x : events) n += x == e;
        return n;
    }
};

class UIFixture : public testing_support::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The screen size is global, so it is kept here and put back in TearDown.
        savedWidth = engine::Screen::width;
        savedHeight = engine::Screen::height;
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::GameObject* rootObj = scene->CreateGameObject("UI Root");
        root = rootObj->AddComponent<engine::UIRoot>();
        root->manualHeight = 720;
        engine::GameObject* camObj = scene->CreateGameObject("Camera", rootObj->transform());
        camera = camObj->AddComponent<engine::UICamera>();
        input = std::make_shared<engine::ScriptedUIInput>();
        // Off the screen, so that no widget is hovered before a test moves the pointer.
        input->mouse = {-100, -100};
        camera->inputSource = input;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        engine::Screen::width = savedWidth;
        engine::Screen::height = savedHeight;
    }

    // A widget under the root at a position in UI units (origin at the screen centre).
    template <class T = engine::UIWidget>
    T* MakeWidget(const std::string& name, engine::Vector2 pos, int w, int h,
                  engine::Transform* parent = nullptr) {
        engine::GameObject* go = scene->CreateGameObject(name, parent ? parent : root->transform());
        // Local to the parent: with a parent given, pos counts from that parent and not from the
        // screen's centre.
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
        T* widget = go->AddComponent<T>();
        widget->SetDimensions(w, h);
        return widget;
    }
    // Screen pixel of a point in UI units.
    engine::Vector2 Pixel(engine::Vector2 ui) const { return root->UIToScreen(ui); }

    void MouseTo(engine::Vector2 px) {
        // Set before the frame runs, so that the move has been handled by the time this returns.
        input->mouse = px;
        RunFrames(1);
    }
    void MouseDown(bool down) {
        input->mouseDown = down;
        RunFrames(1);
    }

    // Both components belong to the scene and are gone once it is torn down.
    engine::UIRoot* root = nullptr;
    engine::UICamera* camera = nullptr;
    std::shared_ptr<engine::ScriptedUIInput> input;
    int savedWidth = 0, savedHeight = 0;
};

}  // namespace ui_test
