/*
 * Resolves names under the test data folder and reads them as text, bytes or JSON. Both other
 * readers go through ReadTestDataText, so a missing file gives the same error everywhere.
 */
#include "support/test_data.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

std::string TestDataPath(const std::string& relative) {
    // test_main sets the folder from the build; the environment may point elsewhere.
    const char* dir = std::getenv("DRIVE_TEST_DATA_DIR");
    if (dir == nullptr) throw std::runtime_error("DRIVE_TEST_DATA_DIR is not set");
    return std::string(dir) + "/" + relative;
}

std::string ReadTestDataText(const std::string& relative) {
    const std::string path = TestDataPath(relative);
    // Binary mode keeps line endings and zero bytes as stored, which the byte reader relies on.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing test data file tests/data/" + relative + " (" + path + ")");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read test data file tests/data/" + relative);
    return text;
}

std::vector<std::uint8_t> ReadTestDataBytes(const std::string& relative) {
    const std::string text = ReadTestDataText(relative);
    // Parentheses would not do here; the braces pick the iterator-pair constructor, and each char
    // converts to 0..255.
    return {text.begin(), text.end()};
}

nlohmann::json ReadTestDataJson(const std::string& relative) {
    try {
        return nlohmann::json::parse(ReadTestDataText(relative));
    } catch (const nlohmann::json::parse_error& e) {
        // Only parse errors are reworded; a missing file's error passes through unchanged.
        throw std::runtime_error("test data file tests/data/" + relative + " is not JSON: " + e.what());
    }
}

}  // namespace testing_support
