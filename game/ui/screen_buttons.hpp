#pragma once
// One control of a screen as the controller navigation sees it: a button
// (its sprite and action) or an in-house advert tile (its picture and
// handler), with the colour it has of its own.
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace engine {
class UISprite;
class UITexture;
}  // namespace engine

namespace game {

class ButtonHandler;
class IAS_Handler;

struct ScreenButtons {
    engine::Ref<engine::UISprite> ButtonSprite;
    engine::Ref<ButtonHandler> ButtonEvent;
    // Used when there is no sprite.
    engine::Ref<engine::UITexture> IASTexture;
    // Fired on confirm when there is no button action.
    engine::Ref<IAS_Handler> IASHandler;
    // Captured when the navigation wakes.
    engine::Color DefaultColor = engine::Color::white();
};

}  // namespace game
