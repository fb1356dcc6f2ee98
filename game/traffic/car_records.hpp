#pragma once
// The traffic cars' records, index = vehicle id. A record never moves once added, because each car's
// AICarHandler points at its own, and reaching one by its id costs two loads: the frame looks cars up
// by id in lane order, several times a car, so a deque's index arithmetic showed in every frame.
#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "game/traffic/car_data.hpp"

namespace game {

class CarRecords {
    static constexpr std::size_t kBlockBits = 6;
    static constexpr std::size_t kBlockSize = std::size_t{1} << kBlockBits;
    using Block = std::array<CarData, kBlockSize>;

    template <class Records, class Record>
    class Iterator {
    public:
        Iterator(Records* records, std::size_t index) : records(records), index(index) {}
        Record& operator*() const { return (*records)[index]; }
        Record* operator->() const { return &(*records)[index]; }
        Iterator& operator++() {
            ++index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index == other.index; }

    private:
        Records* records;
        std::size_t index;
    };

public:
    using iterator = Iterator<CarRecords, CarData>;
    using const_iterator = Iterator<const CarRecords, const CarData>;

    CarData& operator[](std::size_t i) { return (*blocks[i >> kBlockBits])[i & (kBlockSize - 1)]; }
    const CarData& operator[](std::size_t i) const {
        return (*blocks[i >> kBlockBits])[i & (kBlockSize - 1)];
    }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

    template <class... Args>
    CarData& emplace_back(Args&&... args) {
        if (count == blocks.size() * kBlockSize) blocks.push_back(std::make_unique<Block>());
        CarData& record = (*this)[count];
        record = CarData(std::forward<Args>(args)...);
        ++count;
        return record;
    }
    void clear() {
        blocks.clear();
        count = 0;
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, count}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count}; }

private:
    std::vector<std::unique_ptr<Block>> blocks;
    std::size_t count = 0;
};

}  // namespace game
