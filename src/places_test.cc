// Tests of finding the manual with the system's host, the same on every
// system: the places in order, letter case, and what counts as missing.
#include <gtest/gtest.h>

#include "places_fixture.h"

namespace {

TEST_F(places, tries_the_four_places_in_order) {
  EXPECT_EQ(found(), "missing");
  put("root/zelsrc/zelman.txt", "fourth");
  EXPECT_EQ(found(), "fourth");
  put("root/zel/zelman.txt", "third");
  EXPECT_EQ(found(), "third");
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "second");
  put("cwd/zelman.txt", "first");
  EXPECT_EQ(found(), "first");
}

TEST_F(places, names_match_without_regard_to_case) {
  put("root/Zel/ZelMan.TXT", "mixed case");
  EXPECT_EQ(found(), "mixed case");
}

TEST_F(places, directory_counts_as_missing) {
  make_directory("cwd/zelman.txt");
  put("root/zel/zelman.txt/inside", "not a manual");
  put("root/zelsrc/zelman.txt", "fourth");
  EXPECT_EQ(found(), "fourth");
}

}  // namespace
