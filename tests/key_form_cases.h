// Keys beyond ASCII against headings in code page 437 and in UTF-8, for
// every host that adds a key's code page 437 form: the key as typed finds
// its own bytes, and its form only bytes that are no part of a UTF-8
// character, so that no key finds a piece of another character.
#ifndef ZELMAN_TESTS_KEY_FORM_CASES_H_
#define ZELMAN_TESTS_KEY_FORM_CASES_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "argument_vector.h"
#include "fake_host.h"
#include "golden.h"
#include "lookup.h"

struct key_form_case {
  const char* key;       // as typed, in UTF-8
  const char* keywords;  // the heading's keywords, in either encoding
  bool found;
};

// Code page 437 holds a-umlaut as 84h, u-umlaut 81h, e-acute 82h, sharp s
// E1h, the box line C4h and Sigma E4h, and no euro sign.
inline const std::vector<key_form_case>& key_form_cases() {
  static const std::vector<key_form_case> cases = {
      // ä
      {"\xC3\xA4", "B\x84R", true},         // code page 437
      {"\xC3\xA4", "B\xC3\xA4R", true},     // UTF-8, as typed
      {"\xC3\xA4", "\xC3\x84RGER", false},  // UTF-8 Ä is C3 84
      {"\xC3\xA4", "M\xC3\x84RZ", false},   // the same inside a word
      {"\xC3\xA4", "\x8E", false},          // code page 437 Ä: no folding
      {"\xC3\xA4", "\xC3\x84 \x84", true},  // a second 84h stands alone
      {"\xC3\xA4", "\x84\x84", true},       // no UTF-8 character at all
      // ü
      {"\xC3\xBC", "M\x81LL", true},
      {"\xC3\xBC", "M\xC3\xBCLL", true},
      {"\xC3\xBC", "\xC3\x81", false},  // UTF-8 Á is C3 81
      // é, alone and with ASCII letters before it
      {"caf\xC3\xA9", "CAF\x82", true},
      {"caf\xC3\xA9", "CAF\xC3\xA9", true},
      {"\xC3\xA9", "\xE2\x82\xAC", false},  // UTF-8 € is E2 82 AC
      {"\xC3\xA9", "\x82\xAC", true},       // no lead byte before them
      // ß
      {"fu\xC3\x9F", "FU\xE1", true},
      {"fu\xC3\x9F", "FU\xC3\x9F", true},
      {"\xC3\x9F", "\xE1\xBA\x9E", false},  // UTF-8 capital sharp s: E1 BA 9E
      // ─, and ö, whose 94h is the second byte of ─ in UTF-8
      {"\xE2\x94\x80", "\xC4\xC4", true},
      {"\xE2\x94\x80", "\xE2\x94\x80", true},
      {"\xE2\x94\x80", "\xC4\x80", false},  // UTF-8 Ā is C4 80
      {"\xC3\xB6", "\xE2\x94\x80", false},
      {"\xC3\xB6", "\xE2\x94", true},  // a character broken off is none
      // Σ
      {"\xCE\xA3", "\xE4", true},
      {"\xCE\xA3", "\xCE\xA3", true},
      {"\xCE\xA3", "\xE4\xB8\xAD", false},  // a UTF-8 character from E4h
      // Forms that take in a lead byte: ├ is C3h in code page 437
      {"\xE2\x94\x9C\xC3\xA4", "\xC3\x84", false},  // ├ä: both bytes of UTF-8 Ä
      {"a\xE2\x94\x9C", "A\xC3\x84", false},        // a├: A and the lead of Ä
      {"a\xE2\x94\x9C", "A\xC3", true},             // a lead with nothing after it
      // €: only as typed
      {"\xE2\x82\xAC", "\xE2\x82\xAC", true},
      {"\xE2\x82\xAC", "\xD5", false},
  };
  return cases;
}

// Looks up each case's key, its forms added by `add_forms` as a host adds
// them, in a manual of one section headed by the case's keywords.
inline void expect_key_form_cases(void (*add_forms)(int&, char**&)) {
  for (const key_form_case& c : key_form_cases()) {
    fake_host h(frame + "\n* " + c.keywords + " * title\n" + frame + "\nbody\n");
    argument_vector args({c.key});
    int argc = args.argc();
    char** argv = args.argv();
    const int first_form = argc;
    add_forms(argc, argv);
    std::vector<char> block(large_manual_block_size);
    lookup_main(argc, argv, h, path_syntax{"/", '/', "/", nullptr}, {block.data(), block.size()},
                first_form);
    EXPECT_EQ(!h.out.empty(), c.found) << "key " << c.key << ", keywords " << c.keywords;
  }
}

#endif  // ZELMAN_TESTS_KEY_FORM_CASES_H_
