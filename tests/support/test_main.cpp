#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/debug.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the capture; stderr stays readable for failures.
    engine::Debug::SetEchoToStderr(std::getenv("DRIVE_TEST_VERBOSE") != nullptr);
    return RUN_ALL_TESTS();
}
