// Runs zelman on a real pseudo-terminal and looks at the screen through a
// terminal emulator library, as a person at the keyboard would see it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "run_zelman.h"

namespace {

const std::string prompt = "<Press a key to continue, or q to quit>";

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One run of zelman with a pseudo-terminal as its controlling terminal and
// standard streams, and a screen model fed with everything it writes.
struct terminal_options {
  int columns = 80;
  bool stdout_to_file = false;
  bool ignore_hang_up = false;  // as under nohup
};

class terminal_run {
 public:
  terminal_run(const std::string& manual, std::vector<std::string> args,
               terminal_options options = {})
      : columns_(options.columns) {
    const int columns = options.columns;
    write_file(dir_.file("zelman.txt"), manual);
    winsize size{};
    size.ws_row = rows_;
    size.ws_col = static_cast<unsigned short>(columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    tcgetattr(slave_, &before_);
    vt_ = vterm_new(rows_, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);

    const std::string out_file = dir_.file("stdout");
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd)
        dup2(slave_, fd);
      if (options.ignore_hang_up) signal(SIGHUP, SIG_IGN);
      if (options.stdout_to_file) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        close(out);
      }
      close(master_);
      close(slave_);
      if (chdir(dir_.path().c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      std::string name = "zelman";
      argv.push_back(&name[0]);
      for (std::string& a : args)
        argv.push_back(&a[0]);
      argv.push_back(nullptr);
      execv(ZELMAN_BINARY, argv.data());
      _exit(127);
    }
  }

  ~terminal_run() {
    if (pid_ > 0 && status_ == not_ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    vterm_free(vt_);
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  terminal_run(const terminal_run&) = delete;
  terminal_run& operator=(const terminal_run&) = delete;

  // The text of screen row `row`, without trailing blanks.
  std::string row(int row) {
    pump(0);
    std::string text;
    for (int col = 0; col < columns_; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      const uint32_t c = cell.chars[0];
      text += c == 0 ? ' ' : static_cast<char>(c < 0x80 ? c : '?');
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::vector<std::string> screen() {
    std::vector<std::string> rows;
    for (int r = 0; r < rows_; ++r)
      rows.push_back(row(r));
    return rows;
  }

  std::string screen_text() {
    std::string text;
    for (const std::string& r : screen())
      text += r + "\n";
    return text;
  }

  // Waits until `done` holds, feeding the screen meanwhile; false after
  // five seconds.
  bool wait_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      pump(10);
    }
    return true;
  }

  // Waits for the prompt at the cursor's row, with the signal keys off: the
  // program is then waiting for its key.
  bool wait_for_prompt() {
    return wait_until(
        [&] { return cursor_row_text().find(prompt) != std::string::npos && at_prompt(); });
  }

  bool at_prompt() {
    termios now;
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & (ICANON | ECHO | ISIG)) == 0;
  }

  void type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
  }

  // Waits for the program to end; its exit status, or 128 plus the signal
  // that ended it.
  int wait_for_end() {
    wait_until([&] { return ended(); });
    pump(0);
    return status_;
  }

  bool ended() {
    if (status_ == not_ended) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return status_ != not_ended;
  }

  void signal_program(int sig) { kill(pid_, sig); }

  // Closes the terminal's master side, as when a terminal window closes.
  void hang_up() {
    close(master_);
    master_ = -1;
  }

  bool settings_as_before() {
    termios after;
    return tcgetattr(slave_, &after) == 0 && same_settings(before_, after);
  }

  std::string stdout_file() { return read_file(dir_.file("stdout")); }

  int cursor_row() {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
  }

 private:
  static constexpr int not_ended = -1000;

  std::string cursor_row_text() { return row(cursor_row()); }

  // Feeds the screen with what the program wrote, waiting up to `ms` for it.
  void pump(int ms) {
    if (master_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return;
    }
    pollfd ready = {master_, POLLIN, 0};
    while (poll(&ready, 1, ms) > 0) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return;
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
      ms = 0;
    }
  }

  static constexpr int rows_ = 25;
  const int columns_;
  temp_dir dir_;
  int master_ = -1;
  int slave_ = -1;
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  pid_t pid_ = -1;
  int status_ = not_ended;
};

const std::string frame(40, '*');

// A manual with one section of `lines` body lines, "line 1" and on.
std::string long_section(int lines) {
  std::string m = frame + "\r\n* LONG * section\r\n" + frame + "\r\n";
  for (int n = 1; n <= lines; ++n)
    m += "line " + std::to_string(n) + "\r\n";
  return m;
}

TEST(terminal, next_page_starts_on_the_prompt_row) {
  terminal_run t(long_section(30), {"long"});  // 33 lines: one page pause
  ASSERT_TRUE(t.wait_for_prompt());
  const std::vector<std::string> first = t.screen();
  EXPECT_EQ(first[0], frame);
  EXPECT_EQ(first[23], "line 21");
  EXPECT_EQ(first[24], prompt);
  t.type(" ");
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_for_prompt());
  // The 25th line went onto the prompt's row, which then scrolled up with the
  // rest: every row holds exactly one line and nothing of the prompt.
  const std::vector<std::string> last = t.screen();
  for (std::size_t r = 0; r < 24; ++r)
    EXPECT_EQ(last[r], "line " + std::to_string(r + 7)) << r;
  EXPECT_EQ(last[24], prompt);
  t.type("x");
  EXPECT_EQ(t.wait_for_end(), 0);
  EXPECT_EQ(t.screen_text().find('x'), std::string::npos) << "the key was echoed";
  EXPECT_EQ(t.row(24), "");  // the last prompt is erased too
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, cut_line_does_not_swallow_the_next_row) {
  const std::string a95(95, 'a');  // one chunk, cut to 80
  for (const int columns : {80, 100}) {
    terminal_run t(frame + "\n* WIDE * lines\n" + frame + "\n" + a95 + "\n\nnext\n" +
                       std::string(80, 'b') + "\nlast\n",
                   {"wide"}, terminal_options{columns});
    ASSERT_TRUE(t.wait_for_prompt());
    const std::vector<std::string> s = t.screen();
    EXPECT_EQ(s[3], std::string(80, 'a')) << columns << " columns";
    EXPECT_EQ(s[4], "") << columns << " columns";
    EXPECT_EQ(s[5], "next") << columns << " columns";
    EXPECT_EQ(s[6], std::string(80, 'b')) << columns << " columns";
    EXPECT_EQ(s[7], "last") << columns << " columns";
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0);
  }
}

TEST(terminal, ctrl_c_and_lone_esc_go_on) {
  for (const std::string key : {"\x03", "\x1b", "\x1a", "\x1c"}) {
    terminal_run t(long_section(30), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.type(key);
    ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
    ASSERT_TRUE(t.wait_for_prompt());
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0) << "key " << static_cast<int>(key[0]);
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, down_arrow_is_one_key) {
  terminal_run t(long_section(50), {"long"});  // 53 lines: two page pauses
  ASSERT_TRUE(t.wait_for_prompt());
  t.type("\x1b[B");
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 45"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_for_prompt());
  // No byte of the arrow's sequence is left over for this prompt: it waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(t.ended());
  EXPECT_EQ(t.row(23), "line 45");
  t.type("\x1bOB");  // the other form of Down
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 50"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_for_prompt());
  t.type("q");
  EXPECT_EQ(t.wait_for_end(), 1);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, page_down_and_alt_f10_quit) {
  for (const std::string key : {"\x1b[6~", "\x1b[21;3~"}) {
    terminal_run t(long_section(30), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.type(key);
    EXPECT_EQ(t.wait_for_end(), 1);
    EXPECT_EQ(t.row(23), "line 21");  // nothing more was shown
    EXPECT_EQ(t.row(24), "");         // and the prompt is gone
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, signals_at_the_prompt_restore_the_terminal) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    terminal_run t(long_section(30), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.signal_program(sig);
    EXPECT_EQ(t.wait_for_end(), 128 + sig);
    EXPECT_TRUE(t.settings_as_before()) << "signal " << sig;
  }
}

TEST(terminal, prompt_waits_on_the_terminal_when_output_goes_to_a_file) {
  terminal_options options;
  options.stdout_to_file = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_for_prompt());
  t.type(" ");
  ASSERT_TRUE(t.wait_until([&] { return t.row(24) == ""; }));  // erased
  ASSERT_TRUE(t.wait_for_prompt());
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
  EXPECT_EQ(
      t.stdout_file(), frame + "\n* LONG * section\n" + frame + "\n" + [] {
        std::string body;
        for (int n = 1; n <= 30; ++n)
          body += "line " + std::to_string(n) + "\n";
        return body;
      }());
}

TEST(terminal, hang_up_at_the_prompt_ends_the_run) {
  {
    terminal_run t(long_section(200), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.hang_up();
    EXPECT_EQ(t.wait_for_end(), 128 + SIGHUP);
  }
  {
    // With the hang-up signal ignored, reads find the end of input and the
    // writes that follow fail: the run ends at once, with status 1.
    terminal_options options;
    options.ignore_hang_up = true;
    terminal_run t(long_section(200), {"long"}, options);
    ASSERT_TRUE(t.wait_for_prompt());
    t.hang_up();
    EXPECT_EQ(t.wait_for_end(), 1);
  }
}

}  // namespace
