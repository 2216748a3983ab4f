// A manual held in memory.
#include "manual_source.h"

#include <algorithm>
#include <cstring>

// Copies the next bytes and advances pos_; a read that would cross fail_read_at copies nothing and
// leaves pos_ unmoved.
long memory_manual::read_manual(char* buffer, std::size_t size) {
  if (!open_) return -1;
  const std::size_t n = std::min({size, read_limit, text_.size() - pos_});
  if (pos_ + n > fail_read_at) return -1;
  if (n != 0) std::memcpy(buffer, text_.data() + pos_, n);
  pos_ += n;
  return static_cast<long>(n);
}
