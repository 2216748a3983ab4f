// Showing the manual's places.
#include "manual_places.h"

// Cuts a path too long for `shown` instead of failing: one byte is kept for the terminator, so at
// most 22 characters follow a root separator.
void show_place(const manual_place& place, char separator, bool upper_case,
                char (&shown)[shown_place_size]) {
  std::size_t n = 0;
  if (!place.under_root) shown[n++] = '.';
  shown[n++] = separator;
  for (const char* p = place.path; *p != '\0' && n + 1 < shown_place_size; ++p) {
    char c = *p == '/' ? separator : *p;
    if (upper_case && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    shown[n++] = c;
  }
  shown[n] = '\0';
}
