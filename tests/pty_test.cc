// Runs zelman on a real pseudo-terminal and looks at the screen through a
// terminal emulator library, as a person at the keyboard would see it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "argument_vector.h"
#include "run_zelman.h"

namespace {

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Appends the UTF-8 form of `c`.
void append_utf8(std::string& text, uint32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The environment of this process with `locale` as the only locale variable.
std::vector<std::string> environment_with_locale(const std::string& locale) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("LANG=" + locale);
  return env;
}

// The job of the small shell below, in the shell's process.
volatile pid_t shell_job = 0;

extern "C" void pass_hang_up_on(int) {
  kill(-shell_job, SIGHUP);
}

// The terminal, in the shell's process; `fg` there hands it to the job and
// continues it.
volatile int shell_terminal = -1;

extern "C" void bring_job_forward(int) {
  tcsetpgrp(shell_terminal, shell_job);
  kill(-shell_job, SIGCONT);
}

// One run of zelman as a job of a small shell on a pseudo-terminal: the
// shell leads the terminal's session and waits for the job, which is in a
// process group of its own in the foreground, so that it can be stopped as
// under a real shell. A screen model is fed everything written.
struct terminal_options {
  const char* binary = ZELMAN_BINARY;
  int columns = 80;
  int rows = 25;
  std::string locale = "C.UTF-8";
  bool stdout_to_file = false;
  bool stderr_to_file = false;
  bool stdout_to_closed_pipe = false;  // as in "zelman KEY | head -c 0"
  bool ignore_hang_up = false;         // as under nohup
  bool output_held = false;            // the terminal starts with output suspended
  // The manual is a FIFO the test feeds, so that the program waits for it
  // in the middle of its output; it holds the text given at the start.
  bool manual_fed = false;
  // Standard input and standard error from and to /dev/null, as in front of
  // a pager, which then reads the keys alone.
  bool no_keys_no_prompts = false;
  // The program leads the terminal's session itself, as when a terminal
  // window runs it with no shell: its process group is orphaned, so the
  // system stops it for no SIGTSTP.
  bool leads_session = false;
  // The shell takes the terminal back whenever the job stops, as shells
  // do, and hands it back at bring_to_foreground; a SIGCONT sent meanwhile
  // continues the job in the background, as `bg` does.
  bool job_control = false;
};

class terminal_run {
 public:
  terminal_run(const std::string& manual, std::vector<std::string> args,
               const terminal_options& options = {})
      : rows_(options.rows), columns_(options.columns) {
    if (options.manual_fed) {
      if (mkfifo(dir_.file("zelman.txt").c_str(), 0644) != 0) std::abort();
      // Both ends, so that the program finds no end of the manual until
      // end_manual.
      feed_ = open(dir_.file("zelman.txt").c_str(), O_RDWR | O_CLOEXEC);
      if (feed_ < 0) std::abort();
      feed(manual);
    } else {
      write_file(dir_.file("zelman.txt"), manual);
    }
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    tcgetattr(slave_, &before_);
    vt_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vt_, options.locale == "C" ? 0 : 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);

    int job_pipe[2];
    if (pipe(job_pipe) != 0) std::abort();
    std::vector<std::string> env = environment_with_locale(options.locale);
    const std::string out_file = dir_.file("stdout");
    const std::string err_file = dir_.file("stderr");
    shell_ = fork();
    if (shell_ == 0) {
      if (feed_ >= 0) close(feed_);
      if (!options.leads_session) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
      }
      // The shell passes a hang-up on to its job, as shells do, and outlives
      // it to report how the job ended; it hands the terminal to the job from
      // the background.
      signal(SIGHUP, SIG_IGN);
      signal(SIGTTOU, SIG_IGN);
      const pid_t job = fork();
      if (job == 0) {
        if (options.leads_session) {
          setsid();
          ioctl(slave_, TIOCSCTTY, 0);
        } else {
          setpgid(0, 0);
          tcsetpgrp(slave_, getpid());
        }
        signal(SIGTTOU, SIG_DFL);
        signal(SIGHUP, options.ignore_hang_up ? SIG_IGN : SIG_DFL);
        for (int fd = 0; fd < 3; ++fd)
          dup2(slave_, fd);
        if (options.stdout_to_file) {
          const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          dup2(out, 1);
          close(out);
        }
        if (options.stderr_to_file) {
          const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          dup2(err, 2);
          close(err);
        }
        if (options.stdout_to_closed_pipe) {
          int out[2];
          if (pipe(out) != 0) _exit(126);
          dup2(out[1], 1);
          close(out[0]);
          close(out[1]);
        }
        if (options.no_keys_no_prompts) {
          const int null = open("/dev/null", O_RDWR);
          dup2(null, 0);
          dup2(null, 2);
          close(null);
        }
        if (options.output_held) tcflow(slave_, TCOOFF);
        close(master_);
        close(slave_);
        close(job_pipe[0]);
        close(job_pipe[1]);
        if (chdir(dir_.path().c_str()) != 0) _exit(126);
        argument_vector argv(std::move(args));
        std::vector<char*> envp;
        for (std::string& e : env)
          envp.push_back(&e[0]);
        envp.push_back(nullptr);
        execve(options.binary, argv.argv(), envp.data());
        _exit(127);
      }
      // A group of its own would keep it from leading a session.
      if (!options.leads_session) setpgid(job, job);
      close(master_);  // the terminal hangs up when the test closes its side
      shell_job = job;
      shell_terminal = slave_;
      signal(SIGHUP, pass_hang_up_on);
      signal(SIGUSR1, bring_job_forward);
      if (write(job_pipe[1], &job, sizeof job) != sizeof job) _exit(125);
      int status = 0;
      for (;;) {
        // Interrupted by a hang-up or by `fg`: wait on.
        if (waitpid(job, &status, options.job_control ? WUNTRACED : 0) != job) continue;
        if (!WIFSTOPPED(status)) break;
        tcsetpgrp(slave_, getpgrp());
      }
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(job_pipe[1]);
    if (read(job_pipe[0], &job_, sizeof job_) != sizeof job_) std::abort();
    close(job_pipe[0]);
  }

  ~terminal_run() {
    if (shell_ > 0 && status_ == not_ended) {
      kill(job_, SIGKILL);
      kill(shell_, SIGKILL);
      waitpid(shell_, nullptr, 0);
    }
    vterm_free(vt_);
    end_manual();
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  terminal_run(const terminal_run&) = delete;
  terminal_run& operator=(const terminal_run&) = delete;

  // The text of screen row `row` in UTF-8, without trailing blanks.
  std::string row(int row) {
    pump(0);
    std::string text;
    for (int col = 0; col < columns_; ++col) {
      const VTermScreenCell c = cell(row, col);
      if (c.chars[0] == 0) text += ' ';
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
        append_utf8(text, c.chars[i]);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  VTermScreenCell cell(int row, int col) {
    VTermScreenCell c;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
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
    return wait_until([&] { return prompt_shows() && at_prompt(); });
  }

  bool prompt_shows() { return row(cursor_row()).find(prompt) != std::string::npos; }

  termios settings() {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }

  // The program's mode at a prompt: no echo, no line editing, and the
  // signal keys are keys.
  bool at_prompt() { return (settings().c_lflag & (ICANON | ECHO | ISIG)) == 0; }
  // The program's mode while it writes: as at the prompt, with the signal keys on.
  bool in_output_mode() {
    return (settings().c_lflag & (ICANON | ECHO | ISIG)) == static_cast<tcflag_t>(ISIG);
  }

  // More of a manual_fed manual, and its end.
  void feed(const std::string& text) {
    if (write(feed_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  }
  void end_manual() {
    if (feed_ >= 0) close(feed_);
    feed_ = -1;
  }

  // Writes to the terminal as the shell does after the program, or another
  // program beside it.
  void shell_writes(const std::string& text) {
    if (write(slave_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  }
  void set_settings(const termios& settings) { tcsetattr(slave_, TCSANOW, &settings); }

  // Holds the terminal's output, as XOFF does, and lets it go again.
  void hold_output() { tcflow(slave_, TCOOFF); }
  void release_output() { tcflow(slave_, TCOON); }

  // `fg`, to the shell of a job_control run.
  void bring_to_foreground() { kill(shell_, SIGUSR1); }
  // Whether the program's process group is the terminal's foreground one;
  // the master side tells it to any process.
  bool in_foreground() { return tcgetpgrp(master_) == job_; }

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
      if (waitpid(shell_, &status, WNOHANG) == shell_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return status_ != not_ended;
  }

  // Whether the program is stopped, as its state in /proc tells.
  bool stopped() {
    const std::string stat = read_file("/proc/" + std::to_string(job_) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'T';
  }

  void signal_program(int sig) { kill(job_, sig); }

  // Closes the terminal's master side, as when a terminal window closes.
  void hang_up() {
    close(master_);
    master_ = -1;
  }

  bool settings_as_before() { return same_settings(before_, settings()); }
  const termios& settings_before() const { return before_; }

  std::string stdout_file() { return read_file(dir_.file("stdout")); }
  std::string stderr_file() { return read_file(dir_.file("stderr")); }

  int cursor_row() {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
  }

  // Whether the terminal's pen, what the shell would write in next, is
  // bold or coloured.
  bool pen_coloured() {
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue bold;
    VTermValue fg;
    VTermValue bg;
    vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
    return bold.boolean != 0 || !VTERM_COLOR_IS_DEFAULT_FG(&fg.color) ||
           !VTERM_COLOR_IS_DEFAULT_BG(&bg.color);
  }

  bool cell_coloured(int row, int col) {
    const VTermScreenCell c = cell(row, col);
    return c.attrs.bold || !VTERM_COLOR_IS_DEFAULT_FG(&c.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  }

  const std::string& title() const { return title_; }

  // Every byte the program has written to the terminal so far.
  const std::string& written() {
    pump(0);
    return raw_;
  }

  // How many prompts have been written so far.
  std::size_t prompts_written() {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = written().find(prompt, at)) != std::string::npos; ++at)
      ++count;
    return count;
  }

 private:
  static constexpr int not_ended = -1000;

  static int set_property(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_TITLE) static_cast<terminal_run*>(user)->title_ = value->string;
    return 1;
  }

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
      raw_.append(buffer, static_cast<std::size_t>(n));
      ms = 0;
    }
  }

  const int rows_;
  const int columns_;
  temp_dir dir_;
  int master_ = -1;
  int slave_ = -1;
  int feed_ = -1;  // the write end of a manual_fed manual
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{nullptr, nullptr, nullptr, set_property,
                                  nullptr, nullptr, nullptr, nullptr};
  std::string title_;
  std::string raw_;  // every byte the program wrote to the terminal
  pid_t shell_ = -1;
  pid_t job_ = -1;
  int status_ = not_ended;
};

// A manual with one section of `lines` body lines, "line 1" and on.
std::string long_section(int lines) {
  std::string m = frame + "\r\n* LONG * section\r\n" + frame + "\r\n";
  for (int n = 1; n <= lines; ++n)
    m += "line " + std::to_string(n) + "\r\n";
  return m;
}

// The text of the `n`th line of long_section: the frame, heading and frame
// lines first.
std::string section_line(int n) {
  if (n == 1 || n == 3) return frame;
  if (n == 2) return "* LONG * section";
  return "line " + std::to_string(n - 3);
}

terminal_options sized(int columns, int rows, const std::string& locale = "C.UTF-8") {
  terminal_options options;
  options.columns = columns;
  options.rows = rows;
  options.locale = locale;
  return options;
}

// The terminal sizes of the tests: the DOS screen's, and the usual defaults
// of today's terminals.
const std::vector<terminal_options> sizes = {sized(80, 25), sized(80, 24), sized(100, 20)};

TEST(terminal, every_line_of_a_page_shows_above_the_prompt) {
  for (const terminal_options& options : sizes) {
    const int page = std::min(options.rows - 1, 24);
    terminal_run t(long_section(60), {"long"}, options);
    ASSERT_TRUE(t.wait_for_prompt()) << t.screen_text();
    std::vector<std::string> s = t.screen();
    for (int r = 0; r < page; ++r)
      EXPECT_EQ(s[static_cast<std::size_t>(r)], section_line(r + 1)) << options.rows << " rows";
    EXPECT_EQ(s[static_cast<std::size_t>(page)], prompt) << options.rows << " rows";
    t.type(" ");
    ASSERT_TRUE(t.wait_until([&] { return t.row(options.rows - 2) == section_line(2 * page); }))
        << t.screen_text();
    ASSERT_TRUE(t.wait_for_prompt());
    // The next page starts on the prompt's row and scrolls the first away:
    // every row holds one line of it, and nothing of the prompt.
    s = t.screen();
    const int top = options.rows - 1 - page;
    for (int r = 0; r < page; ++r) {
      EXPECT_EQ(s[static_cast<std::size_t>(top + r)], section_line(page + 1 + r))
          << options.rows << " rows";
    }
    EXPECT_EQ(s.back(), prompt);
    t.type("q");
    EXPECT_EQ(t.wait_for_end(), 1);
    EXPECT_EQ(t.screen_text().find('q'), std::string::npos) << "the key was echoed";
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, keys_typed_ahead_answer_the_next_prompts_unseen) {
  for (const terminal_options& options : sizes) {
    // Three pauses: two between pages and the last.
    const int page = std::min(options.rows - 1, 24);
    terminal_run t(long_section(2 * page), {"long"}, options);
    ASSERT_TRUE(t.wait_for_prompt());
    t.type("a\x1b[Bc");  // three keys written at once, the arrow among them
    EXPECT_EQ(t.wait_for_end(), 0) << options.rows << " rows\n" << t.screen_text();
    const std::string text = t.screen_text();
    EXPECT_EQ(text.find('a'), std::string::npos) << text;
    EXPECT_EQ(text.find("[B"), std::string::npos) << text;
    EXPECT_EQ(text.find(prompt), std::string::npos) << text;
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, key_typed_as_the_prompt_appears_is_taken) {
  terminal_run t(long_section(30), {"long"});
  ASSERT_TRUE(t.wait_until([&] { return t.prompt_shows(); }));
  t.type("\r");  // Enter, at once: no empty row, and it answers the prompt
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_for_prompt());
  EXPECT_EQ(t.row(22), "line 29");
  t.type("q");
  EXPECT_EQ(t.wait_for_end(), 1);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, keys_typed_while_text_is_written_wait_unseen) {
  terminal_options options;
  options.output_held = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_until([&] { return t.in_output_mode(); }));
  t.type("xq");
  t.release_output();
  // The x answers the first prompt; the q the last one.
  EXPECT_EQ(t.wait_for_end(), 1) << t.screen_text();
  EXPECT_EQ(t.row(22), "line 29") << t.screen_text();
  EXPECT_EQ(t.screen_text().find('x'), std::string::npos) << t.screen_text();
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, ctrl_c_while_text_is_written_ends_the_run) {
  terminal_options options;
  options.output_held = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_until([&] { return t.in_output_mode(); }));
  t.type("\x03");
  EXPECT_EQ(t.wait_for_end(), 128 + SIGINT);
  t.release_output();
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, cut_line_does_not_swallow_the_next_row) {
  const std::string a95(95, 'a');  // one chunk, cut to 80
  for (const int columns : {80, 100}) {
    terminal_run t(frame + "\n* WIDE * lines\n" + frame + "\n" + a95 + "\n\nnext\n" +
                       std::string(80, 'b') + "\nlast\n",
                   {"wide"}, sized(columns, 25));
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

std::string box(const std::string& body) {
  return frame + "\n* BOX * drawing\n" + frame + "\n" + body;
}

TEST(terminal, colour_code_cut_at_80_leaves_no_colour_behind) {
  for (const std::string locale : {"C.UTF-8", "C"}) {
    const std::string green =
        "\x1b[1;32m" + std::string(72, 'g') + "\x1b[0m\n";  // cut in the reset
    terminal_run t(box(green + "Next line\n"), {"box"}, sized(80, 25, locale));
    ASSERT_TRUE(t.wait_for_prompt());
    // The next line goes on where the cut line left the cursor, as on DOS,
    // its first letter not swallowed.
    EXPECT_EQ(t.row(3), std::string(72, 'g') + "Next lin") << locale;
    EXPECT_TRUE(t.cell(3, 0).attrs.bold) << locale;
    EXPECT_EQ(t.row(4), "e") << locale;
    const VTermScreenCell prompt_cell = t.cell(t.cursor_row(), 0);
    EXPECT_FALSE(prompt_cell.attrs.bold) << locale;
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&prompt_cell.fg)) << locale;
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0);
    EXPECT_FALSE(t.pen_coloured()) << locale;
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, escape_sequences_are_drawn_not_obeyed) {
  // A font, which on the Linux console switches the character set, is no colour.
  const std::string manual =
      box("\x1b]0;stolen\x07title\n\x1b[2Jkept\x01\n\x1b[11;1mfont\x1b[0m\n");
  for (const auto& c : {std::make_pair(std::string("C.UTF-8"), std::string("\u2190")),
                        std::make_pair(std::string("C"), std::string("?"))}) {
    terminal_run t(manual, {"box"}, sized(80, 25, c.first));
    ASSERT_TRUE(t.wait_for_prompt());
    EXPECT_EQ(t.row(0), frame) << c.first;  // the screen was not cleared
    EXPECT_EQ(t.row(3), c.second + "]0;stolentitle") << c.first;
    EXPECT_EQ(t.row(4), c.second + "[2Jkept" + (c.first == "C" ? "?" : "\u263A")) << c.first;
    EXPECT_EQ(t.row(5), c.second + "[11;1mfont") << c.first;
    EXPECT_FALSE(t.cell_coloured(5, 1)) << c.first;
    EXPECT_EQ(t.title(), "") << c.first;
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0);
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, code_page_437_box_is_drawn_in_its_lines) {
  const std::string manual = box("\xda\xc4\xc4\xbf\n\xb3\x82t\xe9\xb3\n\xc0\xc4\xc4\xd9\n");
  {
    terminal_run t(manual, {"box"}, sized(80, 25, "en_US.UTF-8"));
    ASSERT_TRUE(t.wait_for_prompt());
    EXPECT_EQ(t.row(3), "\u250C\u2500\u2500\u2510");
    EXPECT_EQ(t.row(4), "\u2502\u00E9t\u0398\u2502");
    EXPECT_EQ(t.row(5), "\u2514\u2500\u2500\u2518");
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0);
  }
  {
    // A terminal of one byte a character is given the bytes as they are,
    // but for the C1 control codes 80h to 9Fh.
    terminal_run t(manual, {"box"}, sized(80, 25, "C"));
    ASSERT_TRUE(t.wait_for_prompt());
    EXPECT_NE(t.written().find("\xda\xc4\xc4\xbf\r\n\xb3?t\xe9\xb3\r\n"), std::string::npos);
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0);
  }
}

TEST(terminal, utf8_line_cut_inside_a_character) {
  const std::string line = std::string(79, 'a') + "\xc3\xa9\n";  // the cut splits the é
  terminal_run t(box(line + "caf\xc3\xa9\n"), {"box"});
  ASSERT_TRUE(t.wait_for_prompt());
  EXPECT_EQ(t.row(3).substr(0, 79), std::string(79, 'a'));
  EXPECT_EQ(t.row(4), "caf\u00E9");  // the next row is whole, in UTF-8
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, stop_at_the_prompt_gives_the_terminal_back_and_shows_the_prompt_again) {
  // SIGTSTP is caught: the prompt is erased and the settings put back for
  // the stop. SIGSTOP cannot be: the prompt stands until the run goes on.
  for (const int sig : {SIGTSTP, SIGSTOP}) {
    terminal_run t(long_section(30), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.signal_program(sig);
    ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }));
    if (sig == SIGTSTP) {
      EXPECT_TRUE(t.settings_as_before());
      EXPECT_EQ(t.row(24), "") << t.screen_text();
    }
    t.signal_program(SIGCONT);
    ASSERT_TRUE(t.wait_for_prompt()) << "signal " << sig << "\n" << t.screen_text();
    EXPECT_EQ(t.row(24), prompt) << "signal " << sig;  // there once
    t.type("x");                                       // one key, no Enter
    ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
    ASSERT_TRUE(t.wait_for_prompt());
    t.type("q");
    EXPECT_EQ(t.wait_for_end(), 1);
    EXPECT_EQ(t.screen_text().find('x'), std::string::npos);
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, stop_that_never_comes_leaves_the_prompt_and_the_keyboard_as_they_were) {
  terminal_options options;
  options.leads_session = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_for_prompt());
  t.signal_program(SIGTSTP);
  // The system drops the stop; the run goes on at the prompt, shown again,
  // which one key answers, unseen.
  ASSERT_TRUE(t.wait_until([&] { return t.prompts_written() == 2; })) << t.screen_text();
  EXPECT_EQ(t.row(24), prompt);
  t.type("x");
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_for_prompt());
  EXPECT_EQ(t.screen_text().find('x'), std::string::npos) << t.screen_text();
  t.type("q");
  EXPECT_EQ(t.wait_for_end(), 1);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, prompt_shows_again_below_what_the_shell_wrote_during_the_stop) {
  terminal_run t(long_section(30), {"long"});
  ASSERT_TRUE(t.wait_for_prompt());
  t.signal_program(SIGTSTP);
  ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }));
  t.shell_writes("\n[1]+  Stopped\n$ fg\n");
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "$ fg"; })) << t.screen_text();
  t.signal_program(SIGCONT);
  ASSERT_TRUE(t.wait_for_prompt()) << t.screen_text();
  EXPECT_EQ(t.row(24), prompt) << t.screen_text();
  EXPECT_EQ(t.row(23), "$ fg");
  t.type(" ");
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_for_prompt());
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
}

TEST(terminal, prompt_begun_past_the_row_start_is_erased_after_a_stop) {
  // The last line has no line end: the last prompt begins at column 50 and
  // wraps.
  terminal_run t(box("text\n" + std::string(50, 'z')), {"box"});
  ASSERT_TRUE(t.wait_until([&] { return t.at_prompt() && t.row(t.cursor_row()) == " to quit>"; }))
      << t.screen_text();
  t.signal_program(SIGTSTP);
  ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }));
  EXPECT_EQ(t.screen_text().find("quit>"), std::string::npos) << t.screen_text();
  t.shell_writes("\n[1]+  Stopped\n$ fg\n");
  t.signal_program(SIGCONT);
  ASSERT_TRUE(t.wait_until([&] {
    return t.at_prompt() && t.screen_text().find("quit>") != std::string::npos;
  })) << t.screen_text();
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
  const std::string text = t.screen_text();
  EXPECT_EQ(text.find("<Press"), std::string::npos) << text;
  EXPECT_EQ(text.find("quit>"), std::string::npos) << text;
  EXPECT_NE(text.find("$ fg"), std::string::npos) << text;
}

TEST(terminal, ctrl_z_while_text_is_written_stops_the_run) {
  terminal_options options;
  options.output_held = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_until([&] { return t.in_output_mode(); }));
  t.type("\x1a");
  ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }));
  EXPECT_TRUE(t.settings_as_before());
  t.signal_program(SIGCONT);
  ASSERT_TRUE(t.wait_until([&] { return t.in_output_mode(); }));
  t.release_output();
  ASSERT_TRUE(t.wait_for_prompt());
  EXPECT_EQ(t.row(0), frame);
  t.type("q");
  EXPECT_EQ(t.wait_for_end(), 1);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, colours_are_put_back_when_the_run_ends_or_stops_in_a_coloured_line) {
  struct end_case {
    const char* name;
    std::string key;  // typed, or else
    int sig;          // sent
    bool stops;
  };
  const std::vector<end_case> cases = {
      {"ctrl-c", "\x03", SIGINT, false},
      {"ctrl-z", "\x1a", SIGTSTP, true},
      {"SIGTERM", "", SIGTERM, false},
  };
  for (const end_case& c : cases) {
    terminal_options options;
    options.manual_fed = true;  // the program waits for more after the line
    terminal_run t(box("\x1b[1;41mred\n"), {"box"}, options);
    ASSERT_TRUE(t.wait_until([&] { return t.row(3) == "red"; })) << c.name;
    ASSERT_TRUE(t.cell_coloured(3, 0)) << c.name;
    if (c.key.empty()) {
      t.signal_program(c.sig);
    } else {
      t.type(c.key);
    }
    if (c.stops) {
      ASSERT_TRUE(t.wait_until([&] { return t.stopped(); })) << c.name;
    } else {
      EXPECT_EQ(t.wait_for_end(), 128 + c.sig) << c.name;
    }
    EXPECT_TRUE(t.settings_as_before()) << c.name;
    t.shell_writes("$ ");
    ASSERT_TRUE(t.wait_until([&] { return t.row(4) == "$"; })) << c.name << "\n" << t.screen_text();
    EXPECT_FALSE(t.cell_coloured(4, 0)) << c.name;
    EXPECT_FALSE(t.pen_coloured()) << c.name;
    if (!c.stops) continue;
    t.signal_program(SIGCONT);
    ASSERT_TRUE(t.wait_until([&] { return t.in_output_mode(); })) << c.name;
    t.feed("more\n");
    t.end_manual();
    ASSERT_TRUE(t.wait_for_prompt()) << c.name << "\n" << t.screen_text();
    EXPECT_EQ(t.row(4), "$ more") << c.name;
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0) << c.name;
    EXPECT_FALSE(t.pen_coloured()) << c.name;
    EXPECT_TRUE(t.settings_as_before()) << c.name;
  }
}

TEST(terminal, settings_another_program_changed_are_left_to_it) {
  terminal_run t(long_section(30), {"long"});
  ASSERT_TRUE(t.wait_for_prompt());
  // A program beside it takes the terminal with settings of its own, as a
  // pager reading the same terminal does.
  termios theirs = t.settings();
  theirs.c_lflag ^= static_cast<tcflag_t>(ECHOCTL);
  theirs.c_cc[VKILL] = 0x0B;
  t.set_settings(theirs);
  t.type("x");
  ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.prompt_shows(); }));
  EXPECT_TRUE(same_settings(t.settings(), theirs));
  t.type("q");
  EXPECT_EQ(t.wait_for_end(), 1);
  EXPECT_TRUE(same_settings(t.settings(), theirs));
}

// Whether `written` is well-formed UTF-8 without a C1 control code.
bool utf8_without_c1(const std::string& written, std::string* why) {
  for (std::size_t i = 0; i < written.size();) {
    const unsigned char lead = static_cast<unsigned char>(written[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC2 ? 2
                                        : 0;
    if (length == 0 || i + length > written.size()) {
      *why = "byte " + std::to_string(i) + " begins no character";
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(written[i + k]) & 0xC0) != 0x80) {
        *why = "byte " + std::to_string(i) + " begins a broken character";
        return false;
      }
    }
    if (lead == 0xC2 && static_cast<unsigned char>(written[i + 1]) < 0xA0) {
      *why = "a C1 control code at byte " + std::to_string(i);
      return false;
    }
    i += length;
  }
  return true;
}

TEST(terminal, c1_control_codes_are_drawn_not_obeyed) {
  // CSI, OSC and NEL as UTF-8 and as single bytes, after a line that makes
  // the run one of UTF-8.
  const std::string manual =
      box("caf\xc3\xa9\n\xc2\x9b"
          "2J\xc2\x9d"
          "0;t\x07\xc2\x85|\x9b"
          "31mx\n");
  struct c1_case {
    std::string locale;
    std::string bytes;  // written for the line
    std::string row;    // shown for it, where the terminal draws UTF-8
  };
  const std::vector<c1_case> cases = {
      {"C.UTF-8",
       "\u252C\u00A2"
       "2J\u252C\u00A5"
       "0;t\a\u252C\u00E0|\u00A2"
       "31mx\r\n",
       "\u252C\u00A2"
       "2J\u252C\u00A5"
       "0;t\u252C\u00E0|\u00A2"
       "31mx"},
      {"C", "\xc2?2J\xc2?0;t\a\xc2?|?31mx\r\n", ""},
  };
  for (const c1_case& c : cases) {
    terminal_run t(manual, {"box"}, sized(80, 25, c.locale));
    ASSERT_TRUE(t.wait_for_prompt()) << c.locale;
    EXPECT_NE(t.written().find(c.bytes), std::string::npos) << c.locale;
    EXPECT_EQ(t.row(0), frame) << c.locale;  // the screen was not cleared
    if (!c.row.empty()) {
      EXPECT_EQ(t.row(4), c.row) << c.locale;
    }
    EXPECT_EQ(t.cursor_row(), 5) << c.locale;          // the prompt's row
    EXPECT_FALSE(t.cell_coloured(4, 16)) << c.locale;  // the x after "31m"
    EXPECT_EQ(t.title(), "") << c.locale;
    t.type(" ");
    EXPECT_EQ(t.wait_for_end(), 0);
    const std::string& written = t.written();
    if (c.locale == "C") {
      EXPECT_EQ(std::count_if(written.begin(), written.end(),
                              [](char b) {
                                const unsigned char u = static_cast<unsigned char>(b);
                                return u >= 0x80 && u <= 0x9F;
                              }),
                0);
    } else {
      std::string why;
      EXPECT_TRUE(utf8_without_c1(written, &why)) << why;
    }
  }
}

TEST(terminal, signal_keys_at_the_prompt_are_keys) {
  // Ctrl-C, Esc, Ctrl-Z, Ctrl-\, and Ctrl-S and Ctrl-Q, which flow control
  // would take for its own.
  for (const std::string key : {"\x03", "\x1b", "\x1a", "\x1c", "\x13", "\x11"}) {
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

TEST(terminal, cursor_keys_are_one_key_each) {
  // Down in both forms, and Alt-Up sent with Esc before it.
  terminal_run t(long_section(70), {"long"});  // 73 lines: three page pauses
  ASSERT_TRUE(t.wait_for_prompt());
  int last = 21;
  for (const std::string key : {"\x1b[B", "\x1bOB", "\x1b\x1b[A"}) {
    t.type(key);
    last = std::min(last + 24, 70);
    ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line " + std::to_string(last); }))
        << t.screen_text();
    ASSERT_TRUE(t.wait_for_prompt());
    // No byte of the sequence is left over for this prompt: it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(t.ended()) << key.substr(1);
  }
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

TEST(terminal, signals_at_the_prompt_erase_it_and_restore_the_terminal) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    terminal_run t(long_section(30), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.signal_program(sig);
    EXPECT_EQ(t.wait_for_end(), 128 + sig);
    EXPECT_TRUE(t.settings_as_before()) << "signal " << sig;
    EXPECT_EQ(t.screen_text().find(prompt), std::string::npos) << "signal " << sig;
    EXPECT_EQ(t.cursor_row(), 24) << "signal " << sig;
    EXPECT_EQ(t.row(23), "line 21") << "signal " << sig;
  }
}

TEST(terminal, signal_while_the_eraser_waits_for_the_terminal_still_erases_the_prompt) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGTSTP}) {
    terminal_run t(long_section(30), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.hold_output();
    t.type("x");
    // The key is read, and the eraser's write waits for the held terminal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.signal_program(sig);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    t.release_output();
    if (sig == SIGTSTP) {
      // Stopped with the prompt gone, as the shell is to find the screen.
      ASSERT_TRUE(t.wait_until([&] { return t.stopped(); }));
      EXPECT_EQ(t.screen_text().find(prompt), std::string::npos) << t.screen_text();
      EXPECT_TRUE(t.settings_as_before());
      t.signal_program(SIGCONT);
      ASSERT_TRUE(t.wait_until([&] { return t.row(23) == "line 30"; })) << t.screen_text();
      ASSERT_TRUE(t.wait_for_prompt());
      t.type("q");
      EXPECT_EQ(t.wait_for_end(), 1);
      EXPECT_TRUE(t.settings_as_before());
      continue;
    }
    EXPECT_EQ(t.wait_for_end(), 128 + sig);
    EXPECT_EQ(t.screen_text().find(prompt), std::string::npos) << "signal " << sig;
    EXPECT_EQ(t.row(23), "line 21") << "signal " << sig;
    EXPECT_TRUE(t.settings_as_before()) << "signal " << sig;
  }
}

// After a stop the shell edits its command line with settings of its own;
// the program continued in the background (bg, or a SIGCONT sent to it while
// stopped) finds them, and must not take them for those to put back.
TEST(terminal, settings_of_the_shell_after_bg_are_not_taken_for_the_found_ones) {
  terminal_options options;
  options.job_control = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_for_prompt());
  const termios before = t.settings_before();
  t.signal_program(SIGTSTP);
  ASSERT_TRUE(t.wait_until([&] { return t.stopped() && !t.in_foreground(); }));
  ASSERT_TRUE(t.settings_as_before());
  termios shell = before;
  shell.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  shell.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  t.set_settings(shell);
  t.signal_program(SIGCONT);
  // In the background the prompt's read stops it again, the terminal untouched.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(t.wait_until([&] { return t.stopped(); })) << t.screen_text();
  EXPECT_TRUE(same_settings(t.settings(), shell));
  // `fg`: the shell puts its own settings for programs back and hands the terminal over.
  t.set_settings(before);
  t.bring_to_foreground();
  ASSERT_TRUE(t.wait_for_prompt()) << t.screen_text();
  EXPECT_EQ(t.row(24), prompt);
  t.type("q");
  EXPECT_EQ(t.wait_for_end(), 1);
  EXPECT_TRUE(t.settings_as_before());
}

// Ended in the background, it leaves the terminal to the shell that has it
// rather than set it from there, which would only stop it again.
TEST(terminal, end_in_the_background_leaves_the_terminal_to_its_owner) {
  terminal_options options;
  options.job_control = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_for_prompt());
  t.signal_program(SIGTSTP);
  ASSERT_TRUE(t.wait_until([&] { return t.stopped() && !t.in_foreground(); }));
  t.signal_program(SIGTERM);  // kept for it until it goes on
  t.signal_program(SIGCONT);
  EXPECT_EQ(t.wait_for_end(), 128 + SIGTERM);
  EXPECT_TRUE(t.settings_as_before());
  EXPECT_EQ(t.screen_text().find(prompt), std::string::npos);
}

TEST(terminal, closed_pipe_ends_the_run_with_the_terminal_restored) {
  terminal_options options;
  options.stdout_to_closed_pipe = true;
  terminal_run t(long_section(10), {"long"}, options);
  ASSERT_TRUE(t.wait_for_prompt());
  t.type(" ");  // the text, kept for a block, is written at the end
  EXPECT_EQ(t.wait_for_end(), 128 + SIGPIPE);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, prompt_waits_on_the_terminal_when_output_goes_to_a_file) {
  terminal_options options = sized(80, 20);  // files keep pages of 24 lines
  options.stdout_to_file = true;
  terminal_run t(long_section(30), {"long"}, options);
  ASSERT_TRUE(t.wait_for_prompt());
  t.type(" ");
  ASSERT_TRUE(t.wait_until([&] { return t.prompts_written() == 2; }));
  ASSERT_TRUE(t.wait_for_prompt());
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
  std::string expected = frame + "\n* LONG * section\n" + frame + "\n";
  for (int n = 1; n <= 30; ++n)
    expected += "line " + std::to_string(n) + "\n";
  EXPECT_EQ(t.stdout_file(), expected);
  EXPECT_TRUE(t.settings_as_before());
}

TEST(terminal, run_in_front_of_a_pager_leaves_the_terminal_alone) {
  terminal_options options;
  options.stdout_to_file = true;  // the pager's pipe
  options.no_keys_no_prompts = true;
  terminal_run t(long_section(30), {"long"}, options);
  EXPECT_EQ(t.wait_for_end(), 0);  // every prompt went on at once
  EXPECT_EQ(t.written(), "");
  EXPECT_TRUE(t.settings_as_before());
  EXPECT_EQ(t.stdout_file().substr(0, frame.size()), frame);
}

TEST(terminal, hang_up_at_the_prompt_ends_the_run) {
  {
    // The shell passes the hang-up on; the program may find its input ended
    // first, and then its output failing.
    terminal_run t(long_section(200), {"long"});
    ASSERT_TRUE(t.wait_for_prompt());
    t.hang_up();
    const int status = t.wait_for_end();
    EXPECT_TRUE(status == 128 + SIGHUP || status == 1) << status;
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

// A section whose lines take one row or two on the DOS screen, TABs, a BEL
// and a line cut at 80 among them, and whose last line, with no line end,
// puts the last prompt past column 41, so that it wraps.
std::string narrow_manual() {
  std::string m = frame + "\n* NARROW * widths\n" + frame + "\n";
  for (int n = 1; n <= 45; ++n) {
    std::string line = "n" + std::to_string(n) + "-";
    line += std::string(static_cast<std::size_t>(n * 17 % 83), static_cast<char>('a' + n % 26));
    if (n % 9 == 0) line += "\tt\ab";
    m += line + "\n";
  }
  return m + std::string(50, 'z');
}

// The rows of `screen`, each padded to `columns`, one after another.
std::string joined_rows(const std::vector<std::string>& screen, std::size_t columns) {
  std::string text;
  for (std::string row : screen) {
    row.resize(std::max(row.size(), columns), ' ');
    text += row;
  }
  return text;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(piece, at)) != std::string::npos; ++at)
    ++count;
  return count;
}

// The rows the DOS screen showed, as a file keeps them, with the TABs as
// the spaces the screen drew for them.
std::vector<std::string> rows_kept(const std::string& file) {
  std::vector<std::string> rows;
  for (const std::string& line : lines_of(file + "\n")) {
    std::string drawn;
    for (const char c : line) {
      if (c == '\t') {
        drawn.append(8 - drawn.size() % 8, ' ');
      } else if (c != '\a') {
        drawn += c;
      }
    }
    rows.push_back(drawn);
  }
  return rows;
}

// Runs `key` in `manual` on terminals of each of `sizes`, a key at every
// prompt, and holds that every row a file keeps is seen whole, beginning a
// row of the terminal, at some prompt, and that no prompt shows more than 24.
void expect_every_row_seen(const std::string& manual, const std::string& key,
                           const std::vector<terminal_options>& sizes_tried) {
  terminal_options to_file;
  to_file.stdout_to_file = true;
  std::vector<std::string> kept;
  {
    terminal_run t(manual, {key}, to_file);
    for (std::size_t shown_prompts = 1; shown_prompts < 20; ++shown_prompts) {
      ASSERT_TRUE(t.wait_until([&] { return t.ended() || t.prompts_written() == shown_prompts; }));
      if (t.ended()) break;
      t.type(" ");
    }
    ASSERT_EQ(t.wait_for_end(), 0);
    kept = rows_kept(t.stdout_file());
  }
  for (const terminal_options& size : sizes_tried) {
    const int columns = size.columns;
    terminal_run t(manual, {key}, size);
    std::vector<bool> seen(kept.size(), false);
    for (std::size_t shown_prompts = 1; shown_prompts < 20; ++shown_prompts) {
      // Each prompt whole on the screen, the keyboard waiting for its key;
      // or the run's end, after the last.
      ASSERT_TRUE(t.wait_until([&] {
        const std::string text = joined_rows(t.screen(), static_cast<std::size_t>(columns));
        return t.ended() || (count_of(t.written(), "<Press") == shown_prompts &&
                             count_of(text, "to quit>") == 1 && t.at_prompt());
      })) << columns
          << " columns\n"
          << t.screen_text();
      if (t.ended()) break;
      const std::string text = joined_rows(t.screen(), static_cast<std::size_t>(columns));
      // Nothing of an earlier prompt stays.
      EXPECT_EQ(count_of(text, "<Press"), 1u) << columns << " columns\n" << t.screen_text();
      int shown = 0;
      for (std::size_t i = 0; i < kept.size(); ++i) {
        // A row of the DOS screen begins a row of the terminal.
        std::size_t at = text.find(kept[i]);
        while (at != std::string::npos && at % static_cast<std::size_t>(columns) != 0)
          at = text.find(kept[i], at + 1);
        if (at == std::string::npos || seen[i]) continue;
        seen[i] = true;
        if (!kept[i].empty()) ++shown;
      }
      EXPECT_LE(shown, 24) << columns << " columns\n" << t.screen_text();
      t.type(" ");
    }
    ASSERT_EQ(t.wait_for_end(), 0) << columns << " columns";
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_TRUE(seen[i]) << columns << " columns: row " << i << " " << kept[i];
    const std::string text = joined_rows(t.screen(), static_cast<std::size_t>(columns));
    EXPECT_EQ(text.find("<Press"), std::string::npos) << columns << " columns\n" << t.screen_text();
    EXPECT_EQ(text.find("quit>"), std::string::npos) << columns << " columns\n" << t.screen_text();
    EXPECT_TRUE(t.settings_as_before());
  }
}

TEST(terminal, every_row_shows_whole_on_a_terminal_of_any_width) {
  expect_every_row_seen(narrow_manual(), "narrow", {sized(40, 25), sized(60, 25), sized(79, 25)});
}

// Lines whose TABs bring them to the 80th column before their line end
// take two rows each, the second blank: no page of them scrolls its top
// away at the sizes of today's terminals.
TEST(terminal, pages_of_lines_of_two_rows_show_every_row_at_80_columns) {
  std::string m = frame + "\n* TABBED * rows\n" + frame + "\n";
  for (int n = 1; n <= 40; ++n) {
    m += "L" + std::to_string(100 + n) + std::string(9, '\t') + "abcdefgh\n";
    if (n % 7 == 0) m += "one row\n";
  }
  expect_every_row_seen(m, "tabbed", {sized(80, 24), sized(80, 25), sized(100, 20)});
}

// zelman-check gives a terminal the manual's bytes as zelman draws them:
// code page 437 as its glyphs on a UTF-8 terminal, and no C1 control code
// on any.
TEST(terminal, zelman_check_draws_the_manual_as_zelman_does) {
  const std::string manual = frame +
                             "\n* CAF\x82 \x9b"
                             "2J * t\n" +
                             frame + "\nBody.\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C.UTF-8", "2\t* CAF\u00e9 \u00a22J *\tt\r\n"},
      {"C", "2\t* CAF? ?2J *\tt\r\n"},
  };
  for (const auto& [locale, line] : cases) {
    terminal_options options = sized(80, 25, locale);
    options.binary = ZELMAN_CHECK_BINARY;
    terminal_run t(manual, {"--list", "zelman.txt"}, options);
    EXPECT_EQ(t.wait_for_end(), 0) << locale;
    EXPECT_EQ(t.written(), line) << locale;
  }
}

// A UTF-8 manual whose lines of two-byte characters the cut at 80 bytes
// leaves 40 characters long: DOS wrapped after each, so the next line
// stands on a row of its own, as in a file.
TEST(terminal, utf8_lines_cut_at_80_bytes_end_their_rows) {
  std::string cyrillic;
  for (int i = 0; i < 45; ++i)
    cyrillic += "\xd0\x96";  // Ж
  const std::string shown_part = cyrillic.substr(0, 80);
  std::string m = frame + "\n* GLUE * t\n" + frame + "\n";
  for (int n = 1; n <= 8; ++n)
    m += cyrillic + "\nshort " + std::to_string(n) + "\n";
  m += "\xe2\x94\x80\xe2\x94\x80" + cyrillic + "\nend\n";  // box drawing first
  terminal_run t(m, {"glue"}, sized(80, 25));
  ASSERT_TRUE(t.wait_for_prompt()) << t.screen_text();
  std::vector<std::string> expected = {frame, "* GLUE * t", frame};
  for (int n = 1; n <= 8; ++n) {
    expected.push_back(shown_part);
    expected.push_back("short " + std::to_string(n));
  }
  expected.push_back("\xe2\x94\x80\xe2\x94\x80" + cyrillic.substr(0, 74));
  expected.push_back("end");
  expected.push_back(prompt);
  std::vector<std::string> s = t.screen();
  s.resize(expected.size());
  EXPECT_EQ(s, expected) << t.screen_text();
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
}

// Standard error to a file while standard output is the terminal: the file
// gets each prompt whole and its backspaces, though the prompt begins
// mid-row on the terminal's screen, and the terminal none of them.
TEST(terminal, prompt_to_a_file_is_whole_with_its_backspaces) {
  terminal_options options;
  options.stderr_to_file = true;
  const std::string erased = std::string(39, '\b') + std::string(39, ' ') + std::string(39, '\b');
  std::string m = frame + "\n* MID * row\n" + frame + "\n";
  for (int n = 1; n <= 30; ++n)
    m += "line " + std::to_string(n) + "\n";
  m += std::string(50, 'z');  // the last prompt begins at column 50
  terminal_run t(m, {"mid"}, options);
  ASSERT_TRUE(t.wait_until([&] { return t.at_prompt(); }));
  t.type(" ");
  ASSERT_TRUE(t.wait_until([&] { return t.row(t.cursor_row()) == std::string(50, 'z'); }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_until([&] { return t.at_prompt(); }));
  t.type(" ");
  EXPECT_EQ(t.wait_for_end(), 0);
  EXPECT_EQ(t.stderr_file(), prompt + erased + prompt + erased);
  EXPECT_EQ(t.written().find("<Press"), std::string::npos);
}

// zelman in a window of tmux, which rewraps its rows when the window is
// resized, as most terminals of today do.
class tmux_window {
 public:
  tmux_window(const std::string& manual, const std::string& key, int columns, int rows)
      : socket_("zelman-test-" + std::to_string(getpid()) + "-" + std::to_string(++windows_made)) {
    write_file(dir_.file("zelman.txt"), manual);
    write_file(dir_.file("tmux.conf"), "set -g remain-on-exit on\nset -g history-limit 1000\n");
    const std::string shell_command =
        std::string("cd '") + dir_.path() + "' && LC_ALL=C.UTF-8 '" + ZELMAN_BINARY + "' " + key;
    tmux({"-f", dir_.file("tmux.conf"), "new-session", "-d", "-s", "z", "-x",
          std::to_string(columns), "-y", std::to_string(rows), shell_command});
  }
  ~tmux_window() { tmux({"kill-server"}); }
  tmux_window(const tmux_window&) = delete;
  tmux_window& operator=(const tmux_window&) = delete;

  // The window's text, its history included, each line rewrapped as one
  // and without the blanks after its end.
  std::string text() {
    std::string lines;
    for (std::string line : lines_of(tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "z"}))) {
      line.erase(line.find_last_not_of(' ') + 1);
      lines += line + "\n";
    }
    return lines;
  }
  bool dead() { return tmux({"display-message", "-p", "-t", "z", "#{pane_dead}"}) == "1\n"; }
  void resize(int columns) { tmux({"resize-window", "-t", "z", "-x", std::to_string(columns)}); }
  void type(const std::string& keys) { tmux({"send-keys", "-t", "z", keys}); }

  // Waits up to five seconds for `done`.
  bool wait_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  // Runs tmux on this window's server with `args`; what it wrote to its
  // standard output.
  std::string tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-L", socket_});
    int out[2];
    if (pipe(out) != 0) return "";
    const pid_t child = fork();
    if (child == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      unsetenv("TMUX");  // a server of its own even when the tests run in tmux
      argument_vector argv(std::move(args), "tmux");
      execvp("tmux", argv.argv());
      _exit(127);
    }
    close(out[1]);
    std::string written;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      written.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return written;
  }

  // Each window has a server of its own, so that none meets one still
  // ending.
  static int windows_made;
  temp_dir dir_;
  std::string socket_;
};

int tmux_window::windows_made = 0;

TEST(terminal, prompt_is_erased_after_a_resize_across_its_width) {
  std::string m = frame + "\n* RESIZE * t\n" + frame + "\n";
  std::vector<std::string> lines = {frame, "* RESIZE * t", frame};
  for (int n = 1; n <= 6; ++n) {
    lines.push_back("manual line " + std::to_string(n));
    m += lines.back() + "\n";
  }
  const std::string tail(50, 'z');  // the last prompt begins past column 41 and wraps
  struct resize_case {
    int from;
    int to;
    bool mid_row;
  };
  for (const resize_case& c :
       {resize_case{30, 80, false}, resize_case{80, 30, false}, resize_case{60, 20, false},
        resize_case{36, 45, false}, resize_case{80, 30, true}, resize_case{30, 80, true}}) {
    const std::string name = std::to_string(c.from) + " to " + std::to_string(c.to) +
                             (c.mid_row ? ", begun mid-row" : "");
    tmux_window w(c.mid_row ? m + tail : m, "resize", c.from, 20);
    ASSERT_TRUE(w.wait_until([&] { return w.text().find("<Press") != std::string::npos; }))
        << name << "\n"
        << w.text();
    w.resize(c.to);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    w.type(" ");
    ASSERT_TRUE(w.wait_until([&] { return w.dead(); })) << name << "\n" << w.text();
    const std::string text = w.text();
    std::string expected;
    for (const std::string& line : lines)
      expected += line + "\n";
    if (c.mid_row) expected += tail + "\n";
    // Nothing of the manual lost, nothing of the prompt left.
    EXPECT_EQ(text.substr(0, expected.size()), expected) << name << "\n" << text;
    for (const char* piece : {"<Press", "continue", "quit", "it>"})
      EXPECT_EQ(text.find(piece), std::string::npos) << name << "\n" << text;
  }
}

}  // namespace
