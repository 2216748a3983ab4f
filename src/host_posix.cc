// The host on POSIX systems: files, standard streams and the terminal.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "example_manual.h"
#include "host.h"
#include "key_forms.h"
#include "manual.h"
#include "terminal_keys.h"

const path_syntax system_paths = {"/", '/', "/", nullptr};

namespace {

// How long the rest of an escape sequence may take to arrive; a lone Esc
// is followed by nothing within it.
constexpr int sequence_wait_ms = 50;

// Runs a system call again for as long as a signal interrupts it: the one
// place where EINTR is retried. Returns the call's result.
template <typename Call>
auto again_after_signals(Call call) {
  for (;;) {
    const auto n = call();
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Runs one read or write, waiting out EINTR and EAGAIN (the descriptor may
// have been left non-blocking by another program). Returns the call's
// result, or -1 with errno set.
template <typename Call>
ssize_t retry(int fd, short events, Call call) {
  for (;;) {
    const ssize_t n = again_after_signals(call);
    if (n >= 0) return n;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    pollfd ready = {fd, events, 0};
    if (again_after_signals([&] { return poll(&ready, 1, -1); }) < 0) return -1;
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
  return again_after_signals([&] { return poll(&ready, 1, ms); }) > 0;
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

// Whether `path` names a directory, links followed; -1 when it names
// nothing that can be looked at, with the reason in errno.
int is_directory(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

// Appends "/" and `name` to the path `full` of `used` bytes; false when it
// would not fit.
bool append_component(char (&full)[PATH_MAX], std::size_t& used, const char* name,
                      std::size_t size) {
  if (used + 1 + size >= sizeof full) return false;
  if (used == 0 || full[used - 1] != '/') full[used++] = '/';
  std::memcpy(full + used, name, size);
  used += size;
  full[used] = '\0';
  return true;
}

// Finds the entry of the directory `full` to use for `name`: the first entry
// in byte order equal to it without regard to ASCII case that is a
// directory, or that is not one, as `directory` asks, written back to
// `name`. DOS names have no letter case, so a manual copied as ZELMAN.TXT
// must still be found, and a directory is no manual, nor a file a
// directory. `full` is left as it was.
bool find_entry_nocase(char (&full)[PATH_MAX], char (&name)[NAME_MAX + 1], bool directory) {
  DIR* listing = opendir(full);
  if (listing == nullptr) return false;
  const std::size_t dir_size = std::strlen(full);
  char best[NAME_MAX + 1] = "";
  while (const dirent* entry = readdir(listing)) {
    if (!same_ignoring_ascii_case(entry->d_name, name) ||
        (best[0] != '\0' && std::strcmp(entry->d_name, best) >= 0)) {
      continue;
    }
    std::size_t used = dir_size;
    const bool fits = append_component(full, used, entry->d_name, std::strlen(entry->d_name));
    const bool kind_wanted = fits && is_directory(full) == (directory ? 1 : 0);
    full[dir_size] = '\0';
    if (kind_wanted) std::memcpy(best, entry->d_name, std::strlen(entry->d_name) + 1);
  }
  closedir(listing);
  if (best[0] == '\0') return false;
  std::memcpy(name, best, std::strlen(best) + 1);
  return true;
}

// Not blocking on the open keeps a FIFO in the manual's place from hanging
// the program.
int open_for_reading(const char* path) {
  return open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// Opens `path` under `dir`: by its exact name first, which needs no
// directory to be listed, so that a manual in a directory that may only be
// searched is still found; else one component at a time. A component whose
// exact name is missing, or is not of the kind wanted there (a directory
// before the last, anything else last), is matched without regard to case
// among the entries of that kind. An exact name that is there and of its
// kind but does not open is not looked past. Returns the descriptor, or -1.
int open_nocase(const char* dir, const char* path) {
  char full[PATH_MAX];
  std::size_t used = std::strlen(dir);
  if (used >= sizeof full) return -1;
  std::memcpy(full, dir, used + 1);
  const std::size_t dir_size = used;
  if (!append_component(full, used, path, std::strlen(path))) return -1;
  const int fd = open_for_reading(full);
  if (fd >= 0) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return fd;
    close(fd);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    return -1;
  }

  used = dir_size;
  full[used] = '\0';
  char name[NAME_MAX + 1];
  for (;;) {
    const char* slash = std::strchr(path, '/');
    const std::size_t size =
        slash != nullptr ? static_cast<std::size_t>(slash - path) : std::strlen(path);
    if (size > NAME_MAX) return -1;
    std::memcpy(name, path, size);
    name[size] = '\0';
    const bool directory = slash != nullptr;
    const std::size_t parent = used;
    if (!append_component(full, used, name, size)) return -1;
    const int kind = is_directory(full);
    if (kind < 0 && errno != ENOENT) return -1;
    if (kind != (directory ? 1 : 0)) {
      full[parent] = '\0';
      if (!find_entry_nocase(full, name, directory)) return -1;
      used = parent;
      if (!append_component(full, used, name, std::strlen(name))) return -1;
    }
    if (!directory) return open_for_reading(full);
    path = slash + 1;
  }
}

// The terminal's settings as found, those of the program's own modes, and
// those it set last, as read back; the signal handlers use them. Too large
// to be written at once, they are changed by the program only while
// `changing` holds the handlers off, and by a handler only where the
// program is not changing them.
struct termios found_settings;
struct termios output_settings;
struct termios prompt_settings;
struct termios last_set;
volatile std::sig_atomic_t settings_taken = 0;
volatile std::sig_atomic_t current_mode = static_cast<int>(keyboard_mode::as_found);

// What a signal must take back on the terminal, as the console told it.
std::atomic<const char*> colour_reset_told{nullptr};
std::atomic<const char*> prompt_told{nullptr};
std::atomic<const char*> eraser_told{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "the signal handlers read what the console told without a lock");
// The prompt was erased for a stop and is not shown again yet.
volatile std::sig_atomic_t prompt_erased = 0;

// Set while the program changes what the handlers read, or writes what
// they would take back, and the host's knowledge of it. A signal that comes
// meanwhile is held, cheaply and without a system call, and raised again as
// soon as the change is whole, so that no handler finds the terminal other
// than it was told: a prompt whose eraser is half out, or settings half
// taken. The handlers never run into one another: each holds the others
// off while it runs.
volatile std::sig_atomic_t changing = 0;
volatile std::sig_atomic_t held_end = 0;   // the ending signal that came meanwhile
volatile std::sig_atomic_t held_stop = 0;  // the stop signal, as long as no SIGCONT followed
volatile std::sig_atomic_t held_continue = 0;

// The signals caught, held off while a handler runs.
sigset_t caught_signals;
bool continue_caught = false;

bool same_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program's modes, from the settings found: no line editing and no
// echo, so that keys typed ahead wait unseen for the prompts; no flow
// control and no CR to LF translation, so that every key arrives as the
// bytes it sends; at the prompt the signal keys are keys as well.
void take_settings(const struct termios& found) {
  found_settings = found;
  last_set = found;
  output_settings = found;
  output_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  output_settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
  output_settings.c_cc[VMIN] = 1;
  output_settings.c_cc[VTIME] = 0;
  prompt_settings = output_settings;
  prompt_settings.c_lflag &= ~static_cast<tcflag_t>(ISIG);
}

// Sets the terminal for `mode`, unless its settings are no longer those
// the program set last: another program has taken the terminal meanwhile
// (a pager reading it too, say), and they are left to it, so that it keeps
// working. Safe in a signal handler.
void apply_keyboard_mode(int mode) {
  if (settings_taken == 0) return;
  const int saved_errno = errno;
  struct termios now;
  if (tcgetattr(STDIN_FILENO, &now) == 0 && same_settings(now, last_set)) {
    const struct termios* settings = &found_settings;
    if (mode == static_cast<int>(keyboard_mode::output)) settings = &output_settings;
    if (mode == static_cast<int>(keyboard_mode::prompt)) settings = &prompt_settings;
    tcsetattr(STDIN_FILENO, TCSANOW, settings);
    if (tcgetattr(STDIN_FILENO, &last_set) != 0) last_set = *settings;
  }
  errno = saved_errno;
}

// Whether the terminal is another process group's, the shell's after `bg`
// or a SIGCONT sent while the program was stopped: its settings are then
// the shell's own, for its line editing, and none of the program's. A
// terminal that is no one's controlling terminal has no owner to ask.
bool terminal_is_elsewhere() {
  const pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner != -1 && owner != getpgrp();
}

// The settings as found put back at an end or a stop that a signal brings,
// unless the terminal is another's: then they are its owner's, and setting
// them from the background would only stop the program once more.
void put_back_found_settings() {
  if (settings_taken == 0) return;
  const int saved_errno = errno;
  const bool elsewhere = terminal_is_elsewhere();
  errno = saved_errno;
  if (!elsewhere) apply_keyboard_mode(static_cast<int>(keyboard_mode::as_found));
}

// Writes a zero-terminated text, if any; safe in a signal handler.
void write_told(int fd, const char* text) {
  if (text == nullptr) return;
  const int saved_errno = errno;
  write_all(fd, text, std::strlen(text));
  errno = saved_errno;
}

// Leaves the terminal as a key, or the end of the run, would have: the
// prompt erased and the colours put back.
void take_back_screen() {
  if (prompt_erased == 0) write_told(STDERR_FILENO, eraser_told.load());
  write_told(STDOUT_FILENO, colour_reset_told.load());
}

// Puts the terminal back before the process dies of the signal as usual:
// the signal, raised again with its default action, is delivered as soon as
// this handler returns.
extern "C" void restore_terminal_and_die(int sig) {
  if (changing != 0) {
    held_end = sig;
    return;
  }
  take_back_screen();
  put_back_found_settings();
  (void)signal(sig, SIG_DFL);
  (void)raise(sig);
}

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction old_action;
  // A signal ignored at the start stays ignored, as under nohup.
  if (sigaction(sig, nullptr, &old_action) != 0 || old_action.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_mask = caught_signals;
  sigaction(sig, &action, nullptr);
}

// On the way on after a stop, with the terminal in the foreground again:
// the shell hands it back with its own settings, and where they differ from
// those the program left, they are taken afresh as found; the program's mode
// is set again, and a prompt that was waiting is shown again, so that it
// still takes one key. Where the terminal is still the shell's, nothing is
// touched: the next SIGCONT, from `fg`, goes on.
void go_on_after_stop() {
  const int saved_errno = errno;
  if (settings_taken != 0 && terminal_is_elsewhere()) {
    errno = saved_errno;
    return;
  }
  if (settings_taken != 0) {
    struct termios now;
    if (tcgetattr(STDIN_FILENO, &now) == 0 && !same_settings(now, last_set)) take_settings(now);
    apply_keyboard_mode(current_mode);
  }
  const char* prompt = prompt_told.load();
  if (prompt != nullptr) {
    // A stop by SIGSTOP left it standing.
    if (prompt_erased == 0) write_told(STDERR_FILENO, eraser_told.load());
    write_told(STDERR_FILENO, prompt);
    prompt_erased = 0;
  }
  errno = saved_errno;
}

extern "C" void continue_run(int) {
  if (changing != 0) {
    // As the system does, a SIGCONT drops a stop that has not come yet.
    held_stop = 0;
    held_continue = 1;
    return;
  }
  go_on_after_stop();
}

// Stops as the shell asked, with the terminal as the shell knows it.
extern "C" void restore_terminal_and_stop(int sig) {
  if (changing != 0) {
    held_continue = 0;
    held_stop = sig;
    return;
  }
  const int saved_errno = errno;
  take_back_screen();
  if (eraser_told.load() != nullptr) prompt_erased = 1;
  put_back_found_settings();
  (void)signal(sig, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  (void)raise(sig);  // stops here until SIGCONT
  // raise returns once the stop is over; SIGCONT's handler, held off
  // until this one returns, goes on with the run. Where no stop came (the
  // kernel drops it for an orphaned process group), no SIGCONT waits, and
  // the run goes on here, as after a stop.
  // cppcheck-suppress unreachableCode
  catch_signal(sig, restore_terminal_and_stop);
  sigset_t pending;
  if (!continue_caught || sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) != 1) {
    go_on_after_stop();
  }
  errno = saved_errno;
}

// Holds the caught signals for as long as it lives (see `changing`), and
// raises those that came meanwhile when it ends.
class change_in_progress {
 public:
  change_in_progress() {
    changing = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
  }
  ~change_in_progress() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    changing = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const int saved_errno = errno;
    if (held_end != 0) {
      const int sig = held_end;
      held_end = 0;
      (void)raise(sig);
    }
    if (held_stop != 0) {
      const int sig = held_stop;
      held_stop = 0;
      (void)raise(sig);
    }
    if (held_continue != 0) {
      held_continue = 0;
      (void)raise(SIGCONT);
    }
    errno = saved_errno;
  }
  change_in_progress(const change_in_progress&) = delete;
  change_in_progress& operator=(const change_in_progress&) = delete;
};

void catch_signals() {
  // Every signal whose default ends the process, and that a user or the
  // system sends a program of this kind: a closed pipe among them.
  const int ending[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,
                        SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};
  sigemptyset(&caught_signals);
  for (const int sig : ending)
    sigaddset(&caught_signals, sig);
  sigaddset(&caught_signals, SIGTSTP);
  sigaddset(&caught_signals, SIGCONT);
  for (const int sig : ending)
    catch_signal(sig, restore_terminal_and_die);
  catch_signal(SIGTSTP, restore_terminal_and_stop);
  struct sigaction old_action;
  continue_caught =
      sigaction(SIGCONT, nullptr, &old_action) == 0 && old_action.sa_handler != SIG_IGN;
  catch_signal(SIGCONT, continue_run);
}

// Whether a locale name such as "en_US.UTF-8" or "C.utf8" names UTF-8.
bool names_utf8(const char* locale) {
  for (const char* p = locale; *p != '\0'; ++p) {
    if ((p[0] | 0x20) != 'u' || (p[1] | 0x20) != 't' || (p[2] | 0x20) != 'f') continue;
    const char* digit = p[3] == '-' ? p + 4 : p + 3;
    if (digit[0] == '8') return true;
  }
  return false;
}

// Whether the user's locale is UTF-8: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty names it.
bool locale_is_utf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return names_utf8(value);
  }
  return false;
}

class posix_host final : public host {
 public:
  posix_host() { catch_signals(); }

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
    return stdout_is_terminal_ ? output_kind::terminal : output_kind::device;
  }

  bool line_ends_in_cr_lf() override { return false; }

  // Only a terminal tells its size.
  int terminal_rows() override {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_row;
  }

  int terminal_columns() override {
    // The size is asked afresh, since it changes when the window does;
    // whether a stream is a terminal does not.
    const int fd = stdout_is_terminal_ ? STDOUT_FILENO : stderr_is_terminal_ ? STDERR_FILENO : -1;
    winsize size{};
    if (fd < 0 || ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
  }

  bool terminal_takes_utf8() override { return locale_is_utf8(); }

  bool write_stdout(const char* text, std::size_t size) override {
    if (write_all(STDOUT_FILENO, text, size)) return true;
    write_errno_ = errno;
    return false;
  }

  const char* write_error() override { return std::strerror(write_errno_); }

  bool stderr_is_terminal() override { return stderr_is_terminal_; }

  void write_stderr(const char* text, std::size_t size) override {
    write_all(STDERR_FILENO, text, size);
  }

  int read_key_byte() override {
    if (pending_ >= 0) {
      const int key = pending_;
      pending_ = -1;
      return key;
    }
    if (!stdin_is_terminal_) {
      // Past the end of the input every prompt goes on, with no read.
      if (input_ended_) return no_key;
      unsigned char byte;
      if (read_some(STDIN_FILENO, &byte, 1) == 1) return byte;
      input_ended_ = true;
      return no_key;
    }
    unsigned char dos[2];
    const std::size_t size = read_terminal_key(dos);
    if (size == 0) return no_key;
    if (size == 2) pending_ = dos[1];
    return dos[0];
  }

  void set_keyboard_mode(keyboard_mode mode) override {
    if (!stdin_is_terminal_) return;
    const change_in_progress change;
    if (settings_taken == 0) {
      if (tried_settings_) return;  // the terminal did not tell its settings
      tried_settings_ = true;
      struct termios found;
      if (tcgetattr(STDIN_FILENO, &found) != 0) return;
      take_settings(found);
      settings_taken = 1;
    }
    current_mode = static_cast<int>(mode);
    apply_keyboard_mode(current_mode);
  }

  void set_colour_reset(const char* reset) override { colour_reset_told = reset; }

  void show_prompt(const char* prompt, const char* eraser) override {
    const change_in_progress change;
    write_all(STDERR_FILENO, prompt, std::strlen(prompt));
    eraser_told = eraser;
    prompt_told = prompt;
    prompt_erased = 0;
  }

  void erase_prompt(const prompt_eraser& eraser) override {
    const change_in_progress change;
    write_all(STDERR_FILENO, eraser.text, std::strlen(eraser.text));
    prompt_told = nullptr;
    eraser_told = nullptr;
  }

 private:
  // Reads one whole key press from the terminal and gives its DOS form; 0
  // when the terminal has no more input. Bytes read beyond the key press
  // are kept for the next one.
  std::size_t read_terminal_key(unsigned char (&dos)[2]) {
    unsigned char bytes[key_press_max];
    std::size_t size = 0;
    for (; size < ahead_size_; ++size)
      bytes[size] = ahead_[size];
    ahead_size_ = 0;
    std::size_t key_size = size == 0 ? 0 : key_press_size(bytes, size);
    while (key_size == 0) {
      unsigned char byte;
      // The rest of a sequence comes at once; a lone Esc has nothing after it.
      if (size != 0 && !input_ready(sequence_wait_ms)) {
        key_size = size;
        break;
      }
      if (read_some(STDIN_FILENO, &byte, 1) != 1) {
        key_size = size;
        break;
      }
      // A press longer than kept is read to its end, its last byte kept in
      // the last place, so that it is still known where it ends.
      if (size == key_press_max) --size;
      bytes[size++] = byte;
      key_size = key_press_size(bytes, size);
    }
    for (std::size_t i = key_size; i < size; ++i)
      ahead_[ahead_size_++] = bytes[i];
    return key_size == 0 ? 0 : translate_key_press(bytes, key_size, dos);
  }

  int manual_fd_ = -1;
  int write_errno_ = 0;
  int pending_ = -1;  // the scan code of an extended key, after its zero byte
  // Asked once: a descriptor does not become a terminal or stop being one.
  const bool stdin_is_terminal_ = isatty(STDIN_FILENO) != 0;
  const bool stdout_is_terminal_ = isatty(STDOUT_FILENO) != 0;
  const bool stderr_is_terminal_ = isatty(STDERR_FILENO) != 0;
  bool input_ended_ = false;  // standard input, not a terminal, is at its end
  bool tried_settings_ = false;
  // Bytes read after the last key press, the start of the next.
  unsigned char ahead_[key_press_max] = {};
  std::size_t ahead_size_ = 0;
};

}  // namespace

namespace {

// The name the program was started by, for system_program_path.
const char* program_name = nullptr;

}  // namespace

// The shell has split the command line already.
// cppcheck-suppress constParameter ; the interface lets other hosts set them
void system_arguments(int& argc, char**& argv) {
  program_name = argc > 0 ? argv[0] : nullptr;
}

std::string system_program_path() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  if (size > 0) return std::string(path, static_cast<std::size_t>(size));
  // Without /proc: the name it was started by, looked for on PATH as the
  // shell looked for it where the name holds no slash.
  if (program_name == nullptr || *program_name == '\0') return "";
  std::string found = program_name;
  if (found.find('/') == std::string::npos) {
    found.clear();
    const char* dirs = std::getenv("PATH");
    for (const char* at = dirs != nullptr ? dirs : ""; found.empty() && *at != '\0';) {
      const char* const end = std::strchr(at, ':');
      const std::size_t length =
          end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
      // An empty entry is the current directory.
      std::string candidate = length == 0 ? "." : std::string(at, length);
      candidate += '/';
      candidate += program_name;
      if (access(candidate.c_str(), X_OK) == 0) found = candidate;
      at += length;
      if (*at == ':') ++at;
    }
  }
  return !found.empty() && realpath(found.c_str(), path) != nullptr ? path : "";
}

const char key_forms_text[] =
    ", or, typed in a UTF-8 locale, the code page 437 characters they are";

void add_key_forms(int& argc, char**& argv) {
  if (!locale_is_utf8()) return;
  add_forms_of_keys(argc, argv, cp437_form_of_key);
}

host& system_host() {
  static posix_host the_host;
  return the_host;
}

manual_block system_manual_block() {
  static char block[large_manual_block_size];
  return {block, sizeof block};
}
