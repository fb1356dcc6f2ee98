#pragma once
// The named physics layers traffic and the player's vehicles use. Names are
// given once, to the first free layers from 8 up, and found again by name.
namespace content {

// The layer named `name`, naming the first free one from 8 up when none is.
int EnsureLayer(const char* name);

struct TrafficLayers {
    int Player = -1;
    int Bike = -1;
    int Road = -1;
    int Traffic = -1;

    static TrafficLayers Register();
};

}  // namespace content
