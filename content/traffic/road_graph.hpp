#pragma once
// A map's road network as a graph: nodes where roads meet and edges between
// them. Each edge is a two-way road; a tangent at an end bends it into a
// curve that leaves or enters the node along that tangent.
#include <vector>

#include "engine/math/vector3.hpp"

namespace content {

using engine::Vector3;

struct RoadGraph {
    struct Node {
        Vector3 Position;
    };
    struct Edge {
        int From = 0;
        int To = 0;
        int LanesPerDirection = 2;
        // Direction of travel at each end for From -> To; zero means along the chord.
        Vector3 FromTangent;
        Vector3 ToTangent;
        bool Pavements = false;  // a city street: kerbs and pavements along both sides
    };

    std::vector<Node> Nodes;
    std::vector<Edge> Edges;
    float LaneSpacing = 3.5f;      // centre to centre, world units
    float JunctionRadius = 12.0f;  // roads stop this far from a node; connectors fill the gap

    int AddNode(Vector3 p) {
        Nodes.push_back({p});
        return static_cast<int>(Nodes.size()) - 1;
    }
    void AddEdge(int from, int to, int lanes, Vector3 fromTangent = {}, Vector3 toTangent = {}) {
        Edges.push_back({from, to, lanes, fromTangent, toTangent});
    }
};

}  // namespace content
