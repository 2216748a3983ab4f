// Runs a command many times with standard input from /dev/null and standard
// output to a file, and prints the medians of the runs' wall times, in
// seconds, and of their peak resident memory, in KiB. The median keeps the
// few pages of program text the kernel maps ahead now and then out of the
// memory figure.
//
//   time_runs RUNS OUTPUT_FILE COMMAND [ARG ...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: time_runs RUNS OUTPUT_FILE COMMAND [ARG ...]\n");
    return 2;
  }
  char* end = nullptr;
  const long runs = std::strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0' || runs < 1) {
    std::fprintf(stderr, "time_runs: RUNS must be a positive number\n");
    return 2;
  }
  const char* const output = argv[2];
  std::vector<double> seconds;
  std::vector<long> peak_kib;
  for (long run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("/dev/null", O_WRONLY);
      if (in < 0 || out < 0 || err < 0) _exit(126);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      execvp(argv[3], argv + 3);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
      std::fprintf(stderr, "time_runs: %s failed\n", argv[3]);
      return 1;
    }
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peak_kib.push_back(usage.ru_maxrss);
  }
  std::sort(seconds.begin(), seconds.end());
  std::sort(peak_kib.begin(), peak_kib.end());
  std::printf("%.6f %ld\n", seconds[seconds.size() / 2], peak_kib[peak_kib.size() / 2]);
  return 0;
}
