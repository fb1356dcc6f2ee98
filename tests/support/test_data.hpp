#pragma once
// Reference files kept in tests/data. Reading a file that is missing throws,
// so only the test that wanted it fails, with the file's name, and the
// program goes on with the next test.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

// `relative` is a path under tests/data, e.g. "nrbf/ads_sample.bin".
std::string TestDataPath(const std::string& relative);
std::string ReadTestDataText(const std::string& relative);
std::vector<std::uint8_t> ReadTestDataBytes(const std::string& relative);
nlohmann::json ReadTestDataJson(const std::string& relative);

}  // namespace testing_support
