// The least a reader of a file can cost: reads it in blocks of the size a
// lookup reads with, and looks through each block once with memchr, for a
// byte that is not there. bench/compare measures zelman against it.
//
//   read_floor FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_floor FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 1;
  std::vector<char> block(std::size_t{256} * 1024);
  long found = 0;
  ssize_t got = 0;
  while ((got = read(fd, block.data(), block.size())) > 0) {
    if (std::memchr(block.data(), 0x1A, static_cast<std::size_t>(got)) != nullptr) ++found;
  }
  close(fd);
  return got < 0 || found < 0 ? 1 : 0;
}
