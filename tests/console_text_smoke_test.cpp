/*
 * Spot-checks number_text: a blank stands where a negative number has its minus sign.
 */
#include <gtest/gtest.h>

#include "console/text.hpp"

TEST(number_text, common_forms) {
  EXPECT_EQ(console::number_text(0.5f), " .5");
  EXPECT_EQ(console::number_text(100), " 100");
  EXPECT_EQ(console::number_text(-12), "-12");
  EXPECT_EQ(console::number_text(12.5f), " 12.5");
}
