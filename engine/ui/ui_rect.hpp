#pragma once
// What widgets and panels share: an alpha that multiplies down the
// hierarchy, so fading a container fades everything in it.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class UIRect : public Component, private TransformListener {
public:
    UIRect();
    ~UIRect() override;
    UIRect(const UIRect&) = delete;
    UIRect& operator=(const UIRect&) = delete;

    virtual float alpha() const = 0;
    virtual void SetAlpha(float value) = 0;
    // This alpha times the nearest widget or panel above it.
    float finalAlpha() const;
    // The nearest widget or panel on an ancestor object (not this one).
    UIRect* parentRect() const;

    // Counts the changes that can reorder, show, hide or fade what an
    // interface draws: a rect enabled, disabled, made or destroyed, an alpha
    // or a depth set. Draw lists built at one count stay right while it
    // stays (with Transform::hierarchyVersion for reparenting).
    static std::uint64_t layoutVersion() { return layoutChanges; }
    static void NoteLayoutChange() { ++layoutChanges; }
    // Counts the changes to this rect's transform or a parent's since it was
    // first enabled. Many are no moves at all (a position set to what it
    // was), so a draw list compares the world matrix when this moved.
    std::uint64_t moveCount() const { return moves; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTransformChanged() override { ++moves; }
    void OnTransformDestroyed() override { watched = nullptr; }

    static inline std::uint64_t layoutChanges = 1;
    Transform* watched = nullptr;
    std::uint64_t moves = 0;
};

}  // namespace engine
