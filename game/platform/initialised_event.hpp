#pragma once
// An event without arguments whose handler list may be changed from any
// thread (see AtomicEvent).
#include "game/platform/atomic_event.hpp"

namespace game {

using InitialisedEvent = AtomicEvent<>;

}  // namespace game
