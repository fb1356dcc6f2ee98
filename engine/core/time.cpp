/*
 * Changes the fixed step only to a value above zero; the negated test also refuses NaN.
 */
#include "engine/core/time.hpp"

#include <string>

#include "engine/core/debug.hpp"

namespace engine {

void Time::SetFixedDeltaTime(float step) {
    if (!(step > 0.0f)) {
        Debug::LogError("Time.fixedDeltaTime must be positive; keeping " + std::to_string(s.fixedDeltaTime));
        return;
    }
    s.fixedDeltaTime = step;
}

}  // namespace engine
