#pragma once
// Writes an object graph as one MS-NRBF message, byte for byte as .NET's
// BinaryFormatter does: breadth-first, ids from one counter (objects when
// first referenced, strings and libraries when written, value types inline
// with negative ids), class metadata once per class, null runs in arrays.
#include <string>
#include <utility>

#include "formats/growable_buffer.hpp"
#include "formats/nrbf_graph.hpp"
#include "formats/result.hpp"

namespace formats {

class NrbfWriter {
public:
    // The library (assembly) name written for every class that is not a system class.
    explicit NrbfWriter(std::string libraryName) : libraryName(std::move(libraryName)) {}

    // Appends the message for graph.Root. Fails, naming the cause, when the
    // graph does not fit its classes' member types or the buffer is full;
    // the buffer may then hold part of a message.
    Status Write(const NrbfGraph& graph, GrowableBuffer& out) const;

private:
    std::string libraryName;
};

}  // namespace formats
