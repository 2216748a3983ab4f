// Runs the built zelman binary in a directory of its own, for the end-to-end
// tests.
#ifndef ZELMAN_TESTS_RUN_ZELMAN_H_
#define ZELMAN_TESTS_RUN_ZELMAN_H_

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "golden.h"
#include "temp_dir.h"

// True when this machine keeps a manual in one of the places under its root,
// which would answer the runs that expect none.
inline bool machine_has_a_manual() {
  for (const manual_place& place : manual_places) {
    if (place.under_root && exists(std::string("/") + place.path)) return true;
  }
  return false;
}

// Where a standard stream of the run is connected: a path opened for it,
// or nothing at all (the descriptor is closed).
struct stream_target {
  std::string path;  // empty: closed
};

// Standard error through a pipe, read by the test: it stays out of reach of
// a file size limit set for the run.
const std::string error_pipe = "|pipe";

struct run_request {
  std::string dir;  // the current directory of the run
  std::vector<std::string> args;
  stream_target in{"/dev/null"};
  stream_target out;
  // A descriptor of the test's own to be standard output as it is, in
  // place of `out`: a pipe's end set non-blocking, say. -1: none.
  int out_descriptor = -1;
  stream_target err;
  // The largest file the run may write, in bytes; a write past it fails
  // with EFBIG, as on a full disk. Negative: no limit.
  long file_size_limit = -1;
  // Variables set for the run, each "NAME=VALUE".
  std::vector<std::string> env;
};

struct run_outcome {
  int status = -1;    // the exit status, or -1 when it died of a signal
  long peak_kib = 0;  // the run's peak resident memory
  std::string err;    // standard error, when it went to error_pipe
};

inline run_outcome run_zelman(const run_request& request) {
  const bool piped = request.err.path == error_pipe;
  int err_pipe[2] = {-1, -1};
  if (piped && pipe(err_pipe) != 0) return run_outcome{};
  const pid_t pid = fork();
  if (pid == 0) {
    const auto connect = [](const stream_target& s, int fd, int flags) {
      close(fd);
      if (s.path.empty()) return;
      const int opened = open(s.path.c_str(), flags, 0644);
      if (opened < 0) _exit(126);
      if (opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    };
    connect(request.in, 0, O_RDONLY);
    if (request.out_descriptor >= 0) {
      dup2(request.out_descriptor, 1);
    } else {
      connect(request.out, 1, O_WRONLY | O_CREAT | O_TRUNC);
    }
    if (piped) {
      dup2(err_pipe[1], 2);
      close(err_pipe[0]);
      close(err_pipe[1]);
    } else {
      connect(request.err, 2, O_WRONLY | O_CREAT | O_TRUNC);
    }
    if (chdir(request.dir.c_str()) != 0) _exit(126);
    for (const std::string& variable : request.env) {
      const std::size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    if (request.file_size_limit >= 0) {
      signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec: the write fails instead
      const rlimit limit{static_cast<rlim_t>(request.file_size_limit),
                         static_cast<rlim_t>(request.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    argument_vector args(request.args);
    execv(ZELMAN_BINARY, args.argv());
    _exit(127);
  }
  run_outcome outcome;
  if (piped) {
    close(err_pipe[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) > 0;) {
      outcome.err.append(buffer, static_cast<std::size_t>(n));
    }
    close(err_pipe[0]);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return outcome;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.peak_kib = usage.ru_maxrss;
  return outcome;
}

// Runs the golden case `c` with `args` and both outputs to files, and
// compares them (prompts in their readable form) and the status.
inline void expect_golden_run(const golden_case& c, const std::vector<std::string>& args) {
  temp_dir dir;
  ASSERT_TRUE(c.install_manual(dir.path(), '/'));
  if (!c.has_manual && machine_has_a_manual()) {
    GTEST_SKIP() << "this machine has a manual under its root";
  }
  run_request request;
  request.dir = dir.path();
  request.args = args;
  if (!c.keys_path.empty()) request.in.path = c.keys_path;
  request.out.path = dir.file("stdout");
  request.err.path = dir.file("stderr");

  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(read_file(dir.file("stdout")), c.out);
  EXPECT_EQ(readable_stderr(read_file(dir.file("stderr"))), c.err);
  EXPECT_EQ(outcome.status, c.status);
}

#endif  // ZELMAN_TESTS_RUN_ZELMAN_H_
