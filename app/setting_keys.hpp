#pragma once
// The table of every setting the program reads, with its type and range.
// main() hands it to Settings before settings.json and --set are applied.
#include <vector>

#include "engine/platform/settings.hpp"

namespace app {

const std::vector<engine::SettingKey>& SettingKeys();

}  // namespace app
