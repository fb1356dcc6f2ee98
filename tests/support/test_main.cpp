#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/debug.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The build tells tests where the sources and the reference data are;
    // the environment may point elsewhere.
    setenv("DRIVE_SOURCE_DIR", DRIVE_DEFAULT_SOURCE_DIR, 0);
    setenv("DRIVE_TEST_DATA_DIR", DRIVE_DEFAULT_TEST_DATA_DIR, 0);
    // Tests read the capture; stderr stays quiet unless asked.
    engine::Debug::SetEchoToStderr(std::getenv("DRIVE_TEST_VERBOSE") != nullptr);
    return RUN_ALL_TESTS();
}
