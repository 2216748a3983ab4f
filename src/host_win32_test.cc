// Tests of finding the manual with the Windows host where only Windows
// keeps a file from others.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "places_fixture.h"

namespace {

TEST_F(places, file_that_cannot_be_opened_counts_as_missing) {
  put("cwd/zelman.txt", "locked");
  // Held open by another with no sharing, as an editor may hold it.
  const HANDLE held = CreateFileA((cwd_ + "\\zelman.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  put("root/zelman.txt", "second");
  EXPECT_EQ(found(), "second");
  CloseHandle(held);
}

}  // namespace
