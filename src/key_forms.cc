// Adding the other forms of the search keys.
#include "key_forms.h"

#include <cstring>
#include <utility>
#include <vector>

#include "cp437.h"

void add_forms_of_keys(int& argc, char**& argv, key_form_function form_of) {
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
  args.push_back(nullptr);
  argv = args.data();
}

bool cp437_form_of_key(const char* key, std::string& form) {
  form.assign(std::strlen(key) + 1, '\0');
  if (!utf8_to_cp437(key, &form[0])) return false;
  form.resize(std::strlen(form.c_str()));
  return true;
}
