// Tests of finding the manual with the Windows host where only Windows
// keeps a file from others.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host.h"
#include "key_form_cases.h"
#include "places_fixture.h"
#include "win32_text.h"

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

// Where the console draws in code page 437, the code page of DOS in the
// US, or in none of DOS's (UTF-8, a Windows code page, no console), the
// table's forms are those of every host.
TEST(win32_host, keys_find_the_console_code_page_outside_utf8_characters) {
  const UINT page = GetConsoleOutputCP();
  if (page != 437 && is_dos_code_page(page))
    GTEST_SKIP() << "the console draws in code page " << page;
  expect_key_form_cases(add_key_forms);
}

}  // namespace
