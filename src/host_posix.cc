// The host on POSIX systems: files, standard streams and the terminal.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "host.h"
#include "terminal_keys.h"

const manual_place manual_places[manual_place_count] = {
    {false, "zelman.txt", "./ZELMAN.TXT"},
    {true, "zelman.txt", "/ZELMAN.TXT"},
    {true, "zel/zelman.txt", "/ZEL/ZELMAN.TXT"},
    {true, "zelsrc/zelman.txt", "/ZELSRC/ZELMAN.TXT"},
};
const char root_directory[] = "/";
const char current_directory[] = ".";

namespace {

// How long the rest of an escape sequence may take to arrive; a lone Esc
// is followed by nothing within it.
constexpr int sequence_wait_ms = 50;

// Runs one read or write, waiting out EINTR and EAGAIN (the descriptor may
// have been left non-blocking by another program): the one place where
// these are retried. Returns the call's result, or -1 with errno set.
template <typename Call>
ssize_t retry(int fd, short events, Call call) {
  for (;;) {
    const ssize_t n = call();
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd ready = {fd, events, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
  }
}

ssize_t read_some(int fd, void* buffer, std::size_t size) {
  return retry(fd, POLLIN, [&] { return read(fd, buffer, size); });
}

// Writes everything, or returns false with errno set.
bool write_all(int fd, const char* text, std::size_t size) {
  while (size != 0) {
    const ssize_t n = retry(fd, POLLOUT, [&] { return write(fd, text, size); });
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Waits up to `ms` for standard input to have a byte.
bool input_ready(int ms) {
  pollfd ready = {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int n = poll(&ready, 1, ms);
    if (n >= 0) return n > 0;
    if (errno != EINTR) return false;
  }
}

bool same_ignoring_ascii_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

// Finds the entry of `dir_fd` to use for `name`: the exact name when it is
// there, else the first entry in byte order equal to it without regard to
// ASCII case, written back to `name`. DOS names have no letter case, so a
// manual copied as ZELMAN.TXT must still be found.
bool find_entry(int dir_fd, char (&name)[NAME_MAX + 1]) {
  struct stat st;
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  const int list_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return false;
  DIR* dir = fdopendir(list_fd);
  if (dir == nullptr) {
    close(list_fd);
    return false;
  }
  char best[NAME_MAX + 1] = "";
  while (const dirent* entry = readdir(dir)) {
    if (same_ignoring_ascii_case(entry->d_name, name) &&
        (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0)) {
      std::memcpy(best, entry->d_name, std::strlen(entry->d_name) + 1);
    }
  }
  closedir(dir);
  if (best[0] == '\0') return false;
  std::memcpy(name, best, std::strlen(best) + 1);
  return true;
}

// Opens `path` under `dir`, one component at a time so that each may be
// matched without regard to case. Returns the descriptor, or -1.
int open_nocase(const char* dir, const char* path) {
  int dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return -1;
  char name[NAME_MAX + 1];
  for (;;) {
    const char* slash = std::strchr(path, '/');
    const std::size_t size =
        slash != nullptr ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    if (size > NAME_MAX) break;
    std::memcpy(name, path, size);
    name[size] = '\0';
    if (!find_entry(dir_fd, name)) break;
    if (slash == nullptr) {
      // Not blocking on the open keeps a FIFO in the manual's place from
      // hanging the program.
      const int fd = openat(dir_fd, name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      close(dir_fd);
      return fd;
    }
    const int sub_fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dir_fd);
    if (sub_fd < 0) return -1;
    dir_fd = sub_fd;
    path = slash + 1;
  }
  close(dir_fd);
  return -1;
}

// The terminal's settings while a key is read raw, for the signal handler.
struct termios saved_terminal;
volatile sig_atomic_t terminal_is_raw = 0;

// Puts the terminal back before the process dies of the signal as usual:
// the signal, raised again with its default action, is delivered as soon as
// this handler returns.
extern "C" void restore_terminal_and_die(int sig) {
  if (terminal_is_raw != 0) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
  (void)signal(sig, SIG_DFL);
  (void)raise(sig);
}

void catch_signals_that_end_the_run() {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    struct sigaction old_action;
    if (sigaction(sig, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = restore_terminal_and_die;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

class posix_host final : public host {
 public:
  posix_host() { catch_signals_that_end_the_run(); }

  bool open_manual_file(const char* dir, const char* path) override {
    close_manual();
    int fd = open_nocase(dir, path);
    if (fd < 0) return false;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      close(fd);
      return false;
    }
    if (fd <= STDERR_FILENO) {
      // A standard stream was closed: keep it closed, so that writing to it
      // fails instead of landing in the manual's descriptor.
      const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      close(fd);
      if (high < 0) return false;
      fd = high;
    }
    manual_fd_ = fd;
    return true;
  }

  long read_manual(char* buffer, std::size_t size) override {
    return manual_fd_ < 0 ? -1 : static_cast<long>(read_some(manual_fd_, buffer, size));
  }

  void close_manual() override {
    if (manual_fd_ >= 0) close(manual_fd_);
    manual_fd_ = -1;
  }

  output_kind stdout_kind() override {
    struct stat st;
    if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISCHR(st.st_mode)) return output_kind::file;
    return isatty(STDOUT_FILENO) != 0 ? output_kind::terminal : output_kind::device;
  }

  bool write_stdout(const char* text, std::size_t size) override {
    if (write_all(STDOUT_FILENO, text, size)) return true;
    write_errno_ = errno;
    return false;
  }

  const char* write_error() override { return std::strerror(write_errno_); }

  void write_stderr(const char* text, std::size_t size) override {
    write_all(STDERR_FILENO, text, size);
  }

  int read_key_byte() override {
    if (pending_ >= 0) {
      const int key = pending_;
      pending_ = -1;
      return key;
    }
    if (isatty(STDIN_FILENO) == 0) {
      unsigned char byte;
      return read_some(STDIN_FILENO, &byte, 1) == 1 ? byte : no_key;
    }
    unsigned char dos[2];
    const std::size_t size = read_terminal_key(dos);
    if (size == 0) return no_key;
    if (size == 2) pending_ = dos[1];
    return dos[0];
  }

 private:
  // Reads one whole key press from the terminal, raw for just that read,
  // and gives its DOS form; 0 when the terminal has no more input.
  std::size_t read_terminal_key(unsigned char (&dos)[2]) {
    if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return 0;
    struct termios raw = saved_terminal;
    // No line editing, echo or signal keys, no flow control and no CR to LF
    // translation: every key arrives as the bytes it sends.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminal_is_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    unsigned char bytes[key_press_max];
    std::size_t size = 0;
    unsigned char byte;
    bool more = read_some(STDIN_FILENO, &byte, 1) == 1;
    while (more) {
      if (size < key_press_max) bytes[size++] = byte;
      if (key_press_complete(bytes, size) && size < key_press_max) break;
      // The rest of a sequence comes at once; a lone Esc has nothing after it.
      more = input_ready(sequence_wait_ms) && read_some(STDIN_FILENO, &byte, 1) == 1;
    }

    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_is_raw = 0;
    return size == 0 ? 0 : translate_key_press(bytes, size, dos);
  }

  int manual_fd_ = -1;
  int write_errno_ = 0;
  int pending_ = -1;  // the scan code of an extended key, after its zero byte
};

}  // namespace

host& system_host() {
  static posix_host the_host;
  return the_host;
}
