// Adding the other forms of the search keys.
#include "key_forms.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "cp437.h"
#include "utf8.h"

void add_forms_of_keys(int& argc, char**& argv, key_form_function form_of) {
  // Both vectors are static because argv points into them after the return. A second call refills
  // them, so pointers handed out by the first no longer hold.
  static std::vector<char*> args;
  static std::vector<std::string> forms;
  args.assign(argv, argv + argc);
  forms.clear();
  // Room for every form, so that none moves once pointed to.
  forms.reserve(static_cast<std::size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    std::string form;
    if (!form_of(argv[i], form) || form == argv[i]) continue;
    forms.push_back(std::move(form));
    args.push_back(&forms.back()[0]);
  }
  argc = static_cast<int>(args.size());
  // The null goes in after argc is taken, so that argv[argc] is null without being counted.
  args.push_back(nullptr);
  argv = args.data();
}

bool code_page_form_of_key(const char* key, const char16_t* high, std::string& form) {
  form.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(key);
  for (std::size_t size = std::strlen(key); size != 0;) {
    const utf8_character c = read_utf8(p, size);
    // On failure `form` keeps the characters before the bad one, so a caller must heed the result.
    if (c.kind != utf8_character::form::whole) return false;
    if (c.code < 0x80) {
      form += static_cast<char>(c.code);
    } else {
      // In code page 437, é is found at high[2] and becomes 80h + 2 = 82h.
      const char16_t* const at = std::find(high, high + 128, c.code);
      if (at == high + 128) return false;
      form += static_cast<char>(0x80 + (at - high));
    }
    p += c.size;
    size -= c.size;
  }
  return true;
}

bool cp437_form_of_key(const char* key, std::string& form) {
  return code_page_form_of_key(key, cp437_high, form);
}
