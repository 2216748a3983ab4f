// Tests of the other forms of the search keys and what they find.
#include "key_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "argument_vector.h"
#include "cp437.h"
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

// A key's form is the bytes the screen draws as its characters, in
// whichever code page it draws: here code page 850 in part, whose 9Bh is
// ø (¢ in code page 437) and C7h Ã (╟).
TEST(key_forms, are_the_bytes_drawn_as_the_key) {
  std::u16string page(cp437_high, cp437_high + 128);
  page[0x9B - 0x80] = u'\u00F8';
  page[0xC7 - 0x80] = u'\u00C3';
  const struct {
    const char* key;
    bool has_form;
    const char* form;
  } cases[] = {
      {"\xC3\xB8", true, "\x9B"},                  // ø
      {"a\xC3\x83o", true, "a\xC7o"},              // aÃo: ASCII kept around it
      {"\xC3\xA9\xE2\x94\x80", true, "\x82\xC4"},  // é─, as in code page 437
      {"\xC2\xA2", false, ""},                     // ¢: not drawn in this page
      {"\xE2\x95\x9F", false, ""},                 // ╟: nor this
      {"\xE2\x82\xAC", false, ""},                 // €: in neither
      {"\xF0\x9F\x98\x80", false, ""},             // beyond the basic plane
      {"\xC3", false, ""},                         // a character cut short
      {"\xC3(", false, ""},                        // and one broken
      {"open", true, "open"},
  };
  for (const auto& c : cases) {
    std::string form = "left over";
    const bool has_form = code_page_form_of_key(c.key, page.data(), form);
    EXPECT_EQ(has_form, c.has_form) << c.key;
    if (has_form && c.has_form) {
      EXPECT_EQ(form, c.form) << c.key;
    }
  }
}

TEST(key_forms, find_only_bytes_outside_utf8_characters) {
  expect_key_form_cases(
      [](int& argc, char**& argv) { add_forms_of_keys(argc, argv, cp437_form_of_key); });
}

}  // namespace
