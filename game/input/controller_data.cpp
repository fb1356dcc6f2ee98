/*
 * Recognises a controller by searching its lower-cased joystick name for known words. One search
 * picks the family and two others set the trigger and DS3 flags, each independently of the family.
 */
#include "game/input/controller_data.hpp"

#include <cctype>
#include <initializer_list>

namespace game {
namespace {

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        if (text.find(w) != std::string_view::npos) return true;
    }
    return false;
}

ButtonMapType Family(std::string_view name) {
    // The first matching list wins, so a name holding both "xbox" and "amazon" is Xbox.
    if (ContainsAny(name, {"xbox", "x-box", "onlive", "nvidia", "madcatz gamepad"}))
        return ButtonMapType::Xbox;
    if (ContainsAny(name, {"playstation", "motioninjoy"})) return ButtonMapType::Sony;
    if (ContainsAny(name, {"amazon"})) return ButtonMapType::Amazon;
    return ButtonMapType::Default;
}

}  // namespace

std::string ControllerData::ToLower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

ControllerData ControllerData::Recognise(std::string_view joystickName) {
    std::string name = ToLower(joystickName);
    // Narrower than the Xbox family's list: an "nvidia" name without "controller v01" is Xbox, yet
    // its triggers are not flipped.
    bool flipped = ContainsAny(name, {"nvidia controller v01", "x-box", "xbox", "onlive"});
    bool ds3 = ContainsAny(name, {"playstation3", "motioninjoy", "playstation(r)3"});
    ButtonMapType type = Family(name);
    return ControllerData(type, std::move(name), flipped, ds3);
}

bool ControllerData::IsKeyboardName(std::string_view lowerCaseName) {
    return lowerCaseName.find("keyboard") != std::string_view::npos;
}

}  // namespace game
