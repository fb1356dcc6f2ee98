#pragma once
// Whether a box of a texture's texels is all one colour, remembered by the
// texture's identity and revision: the interface draws the same sprites every
// frame, and reading thousands of texels a frame to learn the same answer
// costs more than the drawing it saves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/math/color.hpp"

namespace engine {

class Texture2D;

struct TexelBox {
    int x0, y0, x1, y1;  // inclusive
};

class UniformTexelCache {
public:
    // The one colour of the box's texels, or nothing when they differ. The
    // box must lie inside the texture.
    std::optional<Color32> Find(const Texture2D& texture, TexelBox box);
    // The same, read afresh.
    static std::optional<Color32> Scan(const Texture2D& texture, TexelBox box);

    std::size_t size() const { return known.size(); }

private:
    struct Key {
        std::uint64_t texture, revision;
        TexelBox box;
        friend bool operator==(const Key& a, const Key& b) {
            return a.texture == b.texture && a.revision == b.revision && a.box.x0 == b.box.x0 &&
                   a.box.y0 == b.box.y0 && a.box.x1 == b.box.x1 && a.box.y1 == b.box.y1;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    // Answers for old revisions are never asked again: past this many the
    // whole cache starts afresh.
    static constexpr std::size_t kMaxEntries = 1024;
    std::unordered_map<Key, std::optional<Color32>, KeyHash> known;
};

}  // namespace engine
