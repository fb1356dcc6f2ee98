/*
 * Reads a reference file by its bare name, as text, bytes or parsed JSON, by putting the nrbf/
 * folder in front and handing over to the shared test-data readers.
 */
#pragma once
// The MS-NRBF reference set in tests/data/nrbf.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_data.hpp"

namespace testing_support {

inline std::string ReadNrbfVectorText(const std::string& file) {
    return ReadTestDataText("nrbf/" + file);
}

inline std::vector<std::uint8_t> ReadNrbfVectorBytes(const std::string& file) {
    return ReadTestDataBytes("nrbf/" + file);
}

inline nlohmann::json ReadNrbfVectorJson(const std::string& file) {
    return ReadTestDataJson("nrbf/" + file);
}

}  // namespace testing_support
