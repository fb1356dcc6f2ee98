/*
 * Checks how GrowableBuffer picks a new capacity when a write does not fit, and that storage
 * beyond the written bytes reads as zero.
 */
#include <gtest/gtest.h>

#include "formats/growable_buffer.hpp"

namespace {

using formats::GrowableBuffer;

TEST(GrowableBuffer, GrowsToTheLargestOfNeededMinimumAndDouble) {
    GrowableBuffer b;
    EXPECT_EQ(b.Capacity(), 0u);
    ASSERT_TRUE(b.WriteByte(1));
    EXPECT_EQ(b.Capacity(), 256u);  // minimum
    // With the byte already written this makes 1 + 255 = 256, so no growth is due.
    const std::vector<std::uint8_t> chunk(255, 7);
    ASSERT_TRUE(b.Write(chunk));
    EXPECT_EQ(b.Capacity(), 256u);  // exactly full
    ASSERT_TRUE(b.WriteByte(2));
    EXPECT_EQ(b.Capacity(), 512u);  // doubled
    const std::vector<std::uint8_t> big(2000, 9);
    // 257 + 2000 = 2257 bytes are needed, while doubling 512 gives only 1024.
    ASSERT_TRUE(b.Write(big));
    EXPECT_EQ(b.Capacity(), 2257u);  // needed is larger than double
    EXPECT_EQ(b.Length(), 2257u);
}

TEST(GrowableBuffer, StorageIsTheWrittenBytesThenZeros) {
    GrowableBuffer b;
    ASSERT_TRUE(b.Write(std::vector<std::uint8_t>{5, 6, 7}));
    ASSERT_EQ(b.Storage().size(), 256u);
    EXPECT_EQ(b.Written().size(), 3u);
    EXPECT_EQ(b.Storage()[2], 7);
    for (std::size_t i = 3; i < 256; ++i) ASSERT_EQ(b.Storage()[i], 0) << i;
}

}  // namespace
