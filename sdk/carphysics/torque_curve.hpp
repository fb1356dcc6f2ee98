#pragma once
// An engine's torque against its speed: straight lines between points
// sorted by rpm, flat beyond the first and last.
#include <vector>

namespace sdk {

struct TorqueCurve {
    struct Point {
        float Rpm = 0.0f;
        float Torque = 0.0f;  // N*m
    };
    std::vector<Point> Points;

    float Evaluate(float rpm) const {
        if (Points.empty()) return 0.0f;
        if (rpm <= Points.front().Rpm) return Points.front().Torque;
        for (std::size_t i = 1; i < Points.size(); ++i) {
            const Point& a = Points[i - 1];
            const Point& b = Points[i];
            if (rpm <= b.Rpm) {
                const float span = b.Rpm - a.Rpm;
                const float t = span > 0.0f ? (rpm - a.Rpm) / span : 1.0f;
                return a.Torque + (b.Torque - a.Torque) * t;
            }
        }
        return Points.back().Torque;
    }
};

}  // namespace sdk
