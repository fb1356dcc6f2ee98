#pragma once
// Whether one SDK part records anything: on at start, switched by the game.
#include <atomic>
#include <string>

namespace sdk {

class CollectionSwitch {
public:
    explicit CollectionSwitch(const char* sdkName) : sdkName(sdkName) {}

    // Needs the app (logged and ignored before it); the change is journalled.
    void Set(bool enabled, const char* operation);
    bool On() const { return on.load(); }
    void Reset() { on.store(true); }

private:
    const char* sdkName;
    std::atomic<bool> on{true};
};

}  // namespace sdk
