#pragma once
// The decoders log through the engine. Each input runs with the log kept off
// stderr and emptied at its end, so an input that only logged leaves nothing
// behind that libFuzzer would have to scan for leaks.
#include "engine/core/debug.hpp"

namespace fuzz {

struct QuietLog {
    QuietLog() {
        static const bool quiet = (engine::Debug::SetEchoToStderr(false), true);
        (void)quiet;
    }
    ~QuietLog() { engine::Debug::ClearCapture(); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};

}  // namespace fuzz
