// The lookup: finds the manual, scans it once and shows every section whose
// heading holds one of the search keys.
#ifndef ZELMAN_LOOKUP_H_
#define ZELMAN_LOOKUP_H_

#include <climits>

#include "host.h"
#include "manual.h"
#include "manual_places.h"
#include "manual_source.h"

extern const char no_key_text[];
extern const char no_manual_text[];

// Runs the whole program: `argv[1]` to `argv[argc - 1]` are the search keys,
// upper-cased in place. Those from `argv[first_form]` on (none unless told)
// are other forms of the keys before them, each in a code page of single
// bytes (add_key_forms): they match only bytes that are no part of a UTF-8
// character of the keyword text. The places are opened and shown as `paths`
// writes them. The manual is read through `block`. Returns the exit status:
// 0 after a normal run, 1 for every early end.
int lookup_main(int argc, char** argv, host& h, const path_syntax& paths, manual_block block,
                int first_form = INT_MAX);

// Opens the manual at the first of manual_places that opens, those under
// the root taken from the directory `root`.
bool open_manual(manual_source& source, const char* root);
// The same, telling which place opened; null when none did.
const manual_place* open_manual_place(manual_source& source, const char* root);

#endif  // ZELMAN_LOOKUP_H_
