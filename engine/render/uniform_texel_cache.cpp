/*
 * Answers from a map keyed by texture id, revision and box, and scans the pixels only on a miss. A
 * mixed box is stored as an empty optional, so that answer is remembered too.
 */
#include "engine/render/uniform_texel_cache.hpp"

#include "engine/render/texture2d.hpp"

namespace engine {

std::size_t UniformTexelCache::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.texture * 0x9E3779B97F4A7C15ull ^ k.revision;
    for (int v : {k.box.x0, k.box.y0, k.box.x1, k.box.y1})
        h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
    // Multiplying carries bits only upwards, so the high half is folded down to let it affect the
    // low bits.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::optional<Color32> UniformTexelCache::Scan(const Texture2D& texture, TexelBox box) {
    const std::vector<Color32>& pixels = texture.GetPixels32();
    const std::size_t w = static_cast<std::size_t>(texture.width());
    const Color32 texel = pixels[static_cast<std::size_t>(box.y0) * w + box.x0];
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            if (!(pixels[static_cast<std::size_t>(y) * w + x] == texel)) return std::nullopt;
        }
    }
    return texel;
}

std::optional<Color32> UniformTexelCache::Find(const Texture2D& texture, TexelBox box) {
    const Key key{texture.id(), texture.revision(), box};
    if (auto it = known.find(key); it != known.end()) return it->second;
    // Clearing before the insert keeps the map at 1024 entries or fewer and the new answer in it.
    if (known.size() >= kMaxEntries) known.clear();
    const std::optional<Color32> found = Scan(texture, box);
    known.emplace(key, found);
    return found;
}

}  // namespace engine
