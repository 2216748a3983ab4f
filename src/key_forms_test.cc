// Tests of the other forms of the search keys and what they find.
#include "key_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "argument_vector.h"
#include "key_form_cases.h"

namespace {

std::vector<std::string> with_forms(std::vector<std::string> keys, int* first_form) {
  argument_vector args(std::move(keys));
  int argc = args.argc();
  char** argv = args.argv();
  *first_form = argc;
  add_forms_of_keys(argc, argv, cp437_form_of_key);
  EXPECT_EQ(argv[argc], nullptr);
  return std::vector<std::string>(argv + 1, argv + argc);
}

TEST(key_forms, come_after_the_keys_where_they_differ) {
  int first_form = 0;
  // Only "café" and "─" have a form of their own: "open" is its own form,
  // and the euro sign and a byte of Latin-1 have none.
  const std::vector<std::string> keys = {"caf\xC3\xA9", "open", "\xE2\x82\xAC", "caf\xE9",
                                         "\xE2\x94\x80"};
  EXPECT_EQ(with_forms(keys, &first_form),
            (std::vector<std::string>{"caf\xC3\xA9", "open", "\xE2\x82\xAC", "caf\xE9",
                                      "\xE2\x94\x80", "caf\x82", "\xC4"}));
  EXPECT_EQ(first_form, 6);
}

TEST(key_forms, find_only_bytes_outside_utf8_characters) {
  expect_key_form_cases(
      [](int& argc, char**& argv) { add_forms_of_keys(argc, argv, cp437_form_of_key); });
}

}  // namespace
