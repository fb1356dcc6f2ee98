#pragma once
// Reference vectors live in the shared folder that CTest names in
// DRIVE_SHARED_DIR; these read one file of the MS-NRBF set.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

inline std::string NrbfVectorPath(const std::string& file) {
    const char* shared = std::getenv("DRIVE_SHARED_DIR");
    EXPECT_NE(shared, nullptr) << "DRIVE_SHARED_DIR is not set (run the tests through ctest)";
    return std::string(shared ? shared : ".") + "/vectors/nrbf/" + file;
}

inline std::string ReadNrbfVectorText(const std::string& file) {
    std::ifstream in(NrbfVectorPath(file), std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open vector " << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> ReadNrbfVectorBytes(const std::string& file) {
    const std::string text = ReadNrbfVectorText(file);
    return {text.begin(), text.end()};
}

inline nlohmann::json ReadNrbfVectorJson(const std::string& file) {
    return nlohmann::json::parse(ReadNrbfVectorText(file));
}

}  // namespace testing_support
