// The other form of each search key, for the hosts whose keys may come in
// another encoding than the manual's.
#ifndef ZELMAN_KEY_FORMS_H_
#define ZELMAN_KEY_FORMS_H_

#include <string>

// Gives the other form of `key` in `form`; false where it has none.
using key_form_function = bool (*)(const char* key, std::string& form);

// Adds after the keys (argv[1] on) the form `form_of` gives each, where it
// differs from the key. The new vector stays valid for the run. A form
// finds only bytes that are no part of a UTF-8 character (lookup_main).
void add_forms_of_keys(int& argc, char**& argv, key_form_function form_of);

// The form of a key of UTF-8 in the code page whose bytes 80h to FFh the
// screen draws as the characters `high` holds: the bytes that show as the
// key's characters, where each of them is one of ASCII or `high`.
bool code_page_form_of_key(const char* key, const char16_t* high, std::string& form);

// The code page 437 form of a key of UTF-8, where each of its characters
// is in the code page.
bool cp437_form_of_key(const char* key, std::string& form);

#endif  // ZELMAN_KEY_FORMS_H_
