// Tests of the paged console: paging, the cut at 80 columns, keys, output.
#include "console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "fake_host.h"
#include "golden.h"

namespace {

// A prompt and its eraser as they stand in a fake host's transcript.
const std::string pause = "{" + prompt + "}{" + eraser + "}";

std::string numbered(int n) {
  return "line " + std::to_string(n) + "\n";
}

TEST(console, pauses_before_the_25th_and_49th_lines) {
  fake_host h;
  h.keys = "  ";
  console con(h);
  std::string expected;
  for (int n = 1; n <= 49; ++n) {
    ASSERT_TRUE(con.show_line(numbered(n).c_str()));
    if (n == 25 || n == 49) expected += pause;
    expected += numbered(n);
  }
  EXPECT_EQ(h.transcript, expected);
  EXPECT_EQ(h.key_reads, 2);
}

TEST(console, own_pauses_do_not_restart_the_page) {
  fake_host h;
  console con(h);
  for (int n = 1; n <= 20; ++n)
    con.show_line(numbered(n).c_str());
  ASSERT_TRUE(con.pause_for_key());
  for (int n = 21; n <= 25; ++n)
    con.show_line(numbered(n).c_str());
  std::string expected;
  for (int n = 1; n <= 25; ++n) {
    if (n == 21 || n == 25) expected += pause;
    expected += numbered(n);
  }
  EXPECT_EQ(h.transcript, expected);
}

TEST(console, counts_calls_not_screen_rows) {
  fake_host h;
  console con(h);
  const std::string wide = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n";  // 160 columns of tabs
  for (int n = 0; n < 24; ++n)
    con.show_line(wide.c_str());
  EXPECT_EQ(h.err, "");
  con.show_line(wide.c_str());
  EXPECT_EQ(h.err, prompt + eraser);
}

struct cut_case {
  std::string text;
  std::string device;    // written to a file or a device
  std::string terminal;  // written to a terminal
  std::string cr_lf;     // written by a host whose lines end in CR LF
};

TEST(console, cuts_lines_to_eighty_columns_and_keeps_the_rows) {
  const std::string c79(79, 'c');
  const std::string c80(80, 'c');
  const std::vector<cut_case> cases = {
      {c79 + "\n", c79 + "\n", c79 + "\n", c79 + "\r\n"},
      {c80 + "\n", c80 + "\n", c80 + "\r\n", c80 + "\r\n"},
      {std::string(99, 'c'), c80 + "\n", c80 + "\r\n", c80 + "\r\n"},
      {c80, c80 + "\n", c80 + "\r\n", c80 + "\r\n"},  // the last line of a manual
      {c79, c79, c79, c79},
      {"", "", "", ""},
      {"\n", "\n", "\n", "\r\n"},
      {"100% %s %n\n", "100% %s %n\n", "100% %s %n\n", "100% %s %n\r\n"},
  };
  for (const cut_case& c : cases) {
    for (const output_kind kind : {output_kind::device, output_kind::file, output_kind::terminal}) {
      fake_host h;
      h.kind = kind;
      {
        console con(h);
        ASSERT_TRUE(con.show_line(c.text.c_str()));
        ASSERT_TRUE(con.flush());
      }
      EXPECT_EQ(h.out, kind == output_kind::terminal ? c.terminal : c.device)
          << c.text << " to kind " << static_cast<int>(kind);
    }
    // A host whose lines end in CR LF gets them so on every kind of output.
    for (const output_kind kind : {output_kind::device, output_kind::file, output_kind::terminal}) {
      fake_host h;
      h.kind = kind;
      h.cr_lf = true;
      {
        console con(h);
        ASSERT_TRUE(con.show_line(c.text.c_str()));
        ASSERT_TRUE(con.flush());
      }
      EXPECT_EQ(h.out, c.cr_lf) << c.text << " to kind " << static_cast<int>(kind);
    }
  }
}

// How many lines each page holds when `lines` lines are shown, the terminal
// telling the heights `rows` in turn.
std::vector<int> page_sizes(output_kind kind, std::vector<int> rows, int lines) {
  fake_host h;
  h.kind = kind;
  h.rows = std::move(rows);
  console con(h);
  std::vector<int> sizes = {0};
  for (int n = 1; n <= lines; ++n) {
    const int reads_before = h.key_reads;
    con.show_line(numbered(n).c_str());
    // cppcheck-suppress knownConditionTrueFalse ; show_line reads keys through the host
    if (h.key_reads != reads_before) sizes.push_back(0);
    ++sizes.back();
  }
  sizes.pop_back();  // the page still open
  return sizes;
}

TEST(console, pages_fit_a_terminal_of_fewer_than_25_rows) {
  const std::vector<std::pair<int, int>> cases = {
      {25, 24}, {80, 24}, {24, 23}, {20, 19}, {2, 1}, {1, 1}, {0, 24},  // 0: no size known
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_sizes(output_kind::terminal, {c.first}, 2 * c.second + 1),
              std::vector<int>(2, c.second))
        << c.first << " rows";
  }
  // Files and devices keep the DOS screen's pages whatever the terminal.
  EXPECT_EQ(page_sizes(output_kind::file, {10}, 60), (std::vector<int>{24, 24}));
  EXPECT_EQ(page_sizes(output_kind::device, {10}, 60), (std::vector<int>{24, 24}));
  // The height is read once as each page begins.
  EXPECT_EQ(page_sizes(output_kind::terminal, {20, 10, 30}, 19 + 9 + 24 + 1),
            (std::vector<int>{19, 9, 24}));
}

// How many lines each page holds when `lines` copies of `line` are shown on
// a terminal of `rows` rows, telling the widths `columns` in turn.
std::vector<int> page_sizes_at(std::vector<int> columns, int rows, const std::string& line,
                               int lines, output_kind kind = output_kind::terminal,
                               bool pc_screen = false) {
  fake_host h;
  h.kind = kind;
  h.pc_screen = pc_screen;
  h.rows = {rows};
  h.columns = std::move(columns);
  console con(h);
  std::vector<int> sizes = {0};
  for (int n = 1; n <= lines; ++n) {
    const int reads_before = h.key_reads;
    con.show_line(line.c_str());
    // cppcheck-suppress knownConditionTrueFalse ; show_line reads keys through the host
    if (h.key_reads != reads_before) sizes.push_back(0);
    ++sizes.back();
  }
  sizes.pop_back();  // the page still open
  return sizes;
}

TEST(console, pages_fit_the_rows_lines_take_at_the_terminals_width) {
  struct width_case {
    int columns;
    int rows;
    int page;
  };
  // Lines cut to 80 columns: the DOS screen wrapped after each.
  const std::string wide = std::string(90, 'w') + "\n";
  const std::vector<width_case> cases = {
      {80, 25, 24}, {0, 25, 24},  {100, 25, 24}, {79, 25, 12},
      {60, 25, 12}, {40, 25, 12}, {39, 25, 8},  // three rows a line; the prompt fills the last
      {30, 25, 7},                              // and here takes two
      {60, 13, 6},  {80, 60, 24},               // never more than the DOS page
  };
  for (const width_case& c : cases) {
    EXPECT_EQ(page_sizes_at({c.columns}, c.rows, wide, 2 * c.page + 1), std::vector<int>(2, c.page))
        << c.columns << "x" << c.rows;
  }
  // A line taller than the screen is a page of its own.
  EXPECT_EQ(page_sizes_at({20}, 3, wide, 3), (std::vector<int>{1, 1}));
  // Lines that fit a row take one each, at any width.
  EXPECT_EQ(page_sizes_at({40}, 25, "short\n", 49), (std::vector<int>{24, 24}));
  // The width is read as each page begins, and at each prompt: a resize
  // applies from the next page.
  EXPECT_EQ(page_sizes_at({80, 40}, 25, wide, 24 + 12 + 1), (std::vector<int>{24, 12}));
  EXPECT_EQ(page_sizes_at({40, 80}, 25, wide, 12 + 24 + 1), (std::vector<int>{12, 24}));
}

// A line whose TABs bring it to the 80th column before its line end: DOS
// wrapped, and the line end left a blank row.
TEST(console, pages_count_the_blank_row_after_a_line_end_at_the_80th_column) {
  const std::string tabbed = "L01" + std::string(9, '\t') + "abcdefgh\n";
  struct rows_case {
    int columns;
    int rows;
    int page;
  };
  const std::vector<rows_case> cases = {
      {80, 25, 12},  {80, 24, 11}, {0, 0, 12},
      {100, 25, 12}, {40, 25, 8},  // two rows of the terminal and the blank one
      {80, 3, 1},    {80, 2, 1},   // a line taller than the screen is a page of its own
  };
  for (const rows_case& c : cases) {
    EXPECT_EQ(page_sizes_at({c.columns}, c.rows, tabbed, 2 * c.page + 1),
              std::vector<int>(2, c.page))
        << c.columns << "x" << c.rows;
  }
  // The PC's screen shows the same rows.
  EXPECT_EQ(page_sizes_at({0}, 0, tabbed, 25, output_kind::terminal, true),
            (std::vector<int>{12, 12}));
  // A file or a device puts nothing on the screen to scroll away.
  EXPECT_EQ(page_sizes_at({80}, 25, tabbed, 49, output_kind::file), (std::vector<int>{24, 24}));
  EXPECT_EQ(page_sizes_at({80}, 25, tabbed, 49, output_kind::device), (std::vector<int>{24, 24}));
  // The prompt's own rows count too: after 24 rows, a line that would leave
  // it past column 41, where it wraps, goes to the next page.
  for (const bool pc_screen : {false, true}) {
    fake_host h;
    h.kind = output_kind::terminal;
    h.pc_screen = pc_screen;
    h.rows = {25};
    h.columns = {80};
    console con(h);
    ASSERT_TRUE(con.show_line(tabbed.c_str()));
    for (int n = 0; n < 22; ++n)
      ASSERT_TRUE(con.show_line("l\n"));
    EXPECT_EQ(h.key_reads, 0);
    ASSERT_TRUE(con.show_line(std::string(50, 'x').c_str()));
    EXPECT_EQ(h.key_reads, 1) << pc_screen;
  }
  // Lines of one row each keep the pages of 24 lines.
  EXPECT_EQ(page_sizes_at({0}, 0, "L01" + std::string(9, '\t') + "abcdefg\n", 49,
                          output_kind::terminal, true),
            (std::vector<int>{24, 24}));
}

TEST(console, terminal_gets_the_drawn_text) {
  fake_host h;
  h.kind = output_kind::terminal;
  h.utf8 = true;
  console con(h);
  // A colour code cut short by the cut at 80 is left out, and takes no
  // column, as it took none on DOS; the PC's glyph stands for a control
  // byte.
  const std::string text = std::string(76, 'g') + "\x01\x1b[0m";
  ASSERT_TRUE(con.show_line(text.c_str()));
  EXPECT_EQ(h.out, std::string(76, 'g') + "\u263A");
  // Not cut, the same code is no colour code, and is drawn; the DOS screen
  // wrapped after its fourth byte.
  ASSERT_TRUE(con.show_line("ab\x1b[0\n"));
  EXPECT_EQ(h.out, std::string(76, 'g') + "\u263Aab\u2190\r\n[0\n");
}

TEST(console, terminal_draws_in_the_host_code_page) {
  char16_t page[128];
  std::copy(std::begin(cp437_high), std::end(cp437_high), std::begin(page));
  page[0xC7 - 0x80] = 0x00C3;  // code page 850's Ã where code page 437 has ╟
  fake_host h;
  h.kind = output_kind::terminal;
  h.utf8 = true;
  h.code_page = page;
  console con(h);
  ASSERT_TRUE(con.show_line("CORA\x80\xc7O\n"));
  EXPECT_EQ(h.out, "CORA\u00C7\u00C3O\n");
}

TEST(console, pc_screen_gets_the_text_as_it_stands) {
  fake_host h;
  h.kind = output_kind::terminal;
  h.cr_lf = true;
  h.pc_screen = true;
  {
    console con(h);
    // The screen moves to the next row after the 80th column by itself, and
    // draws every byte as its glyph: colour codes reach it too.
    const std::string c80(80, 'c');
    ASSERT_TRUE(con.show_line(c80.c_str()));
    ASSERT_TRUE(con.show_line(std::string(99, 'd').c_str()));
    ASSERT_TRUE(con.show_line("\x01\x1b[31m\xb3\x7f\n"));
    ASSERT_TRUE(con.pause_for_key());
    EXPECT_EQ(h.out, c80 + std::string(80, 'd') + "\x01\x1b[31m\xb3\x7f\r\n");
  }
  // The prompt follows the text with no colours put back.
  EXPECT_EQ(h.transcript.substr(h.out.size()), pause);
}

TEST(console, pc_screen_is_given_colour_codes_and_every_other_esc_as_its_glyph) {
  struct screen_case {
    std::string line;
    std::string shown;
  };
  const std::vector<screen_case> cases = {
      {"a\x1b[2Jb\n", "a<glyph 1Bh>[2Jb\r\n"},
      {"\x1b[1;32mgreen\x1b[0m\x1b\n", "\x1b[1;32mgreen\x1b[0m<glyph 1Bh>\r\n"},
      {"\x1b[11mfont\n", "<glyph 1Bh>[11mfont\r\n"},
      {"\x1b[0;\"dir\";13p\n", "<glyph 1Bh>[0;\"dir\";13p\r\n"},  // a key's new text
      {"\x1b\x1b[m\n", "<glyph 1Bh>\x1b[m\r\n"},
      // A colour code the cut broke off is left out; one that could never
      // have been one is not.
      {std::string(77, 'x') + "\x1b[1;32myy\n", std::string(77, 'x')},
      {std::string(76, 'x') + "\x1b[1;3", std::string(76, 'x')},
      {std::string(76, 'x') + "\x1b[12m\n", std::string(76, 'x') + "<glyph 1Bh>[12"},
      // An Esc in the last column, which the cut leaves alone, could begin
      // one; so could an Esc that ends the manual.
      {std::string(79, 'x') + "\x1b[2J\n", std::string(79, 'x')},
      {"end\x1b", "end"},
  };
  for (const screen_case& c : cases) {
    fake_host h;
    h.kind = output_kind::terminal;
    h.cr_lf = true;
    h.pc_screen = true;
    console con(h);
    ASSERT_TRUE(con.show_line(c.line.c_str()));
    EXPECT_EQ(h.out, c.shown) << c.line;
  }
}

TEST(console, colours_are_put_back_before_the_prompt) {
  for (const output_kind kind : {output_kind::terminal, output_kind::device}) {
    fake_host h;
    h.kind = kind;
    console con(h);
    con.show_line("\x1b[1;32mgreen\n");
    con.pause_for_key();
    con.show_line("plain\n");
    con.pause_for_key();  // nothing to put back this time
    ASSERT_TRUE(con.flush());
    const std::string reset = kind == output_kind::terminal ? "\x1b[0m" : "";
    EXPECT_EQ(h.transcript, "\x1b[1;32mgreen\n" + reset + pause + "plain\n" + pause)
        << static_cast<int>(kind);
  }
}

TEST(console, colours_are_put_back_at_the_end) {
  fake_host h;
  h.kind = output_kind::terminal;
  {
    console con(h);
    con.show_line("\x1b[41mred");  // a run that ends without a last prompt
  }
  EXPECT_EQ(h.out, "\x1b[41mred\x1b[0m");
}

// What the host knows at each write: a signal then takes back the colours
// and the prompt it was told of.
TEST(console, host_is_told_what_to_take_back_before_it_goes_out) {
  fake_host h;
  h.kind = output_kind::terminal;
  h.keys = "x";
  {
    console con(h);
    con.show_line("plain\n");
    con.show_line("\x1b[1;32mgreen\n");
    con.show_line("still\n");
    con.pause_for_key();
  }
  std::string seen;
  std::size_t next = 0;
  for (std::size_t i = 0; i <= h.events.size(); ++i) {
    for (; next < h.told.size() && h.told[next].first == i; ++next)
      seen += "<" + h.told[next].second + ">";
    if (i == h.events.size()) break;
    if (h.events[i].first == 'o') seen += h.events[i].second;
    if (h.events[i].first == 'e') seen += h.events[i].second == prompt ? "[prompt]" : "[eraser]";
  }
  EXPECT_EQ(seen,
            "plain\n<colours>\x1b[1;32mgreen\nstill\n\x1b[0m<no colours><prompt>[prompt]"
            "<no prompt>[eraser]");
  EXPECT_STREQ(h.colour_reset, nullptr);
  EXPECT_STREQ(h.prompt, nullptr);
}

// A line drawn in colour that no longer fits the page above the prompt is
// drawn again after it: the prompt put back the colours set before, so the
// host is told of the line's own before they go out.
TEST(console, host_is_told_of_colours_drawn_again_after_a_page_break) {
  fake_host h;
  h.kind = output_kind::terminal;
  h.rows = {3};  // two rows above the prompt
  h.keys = "xx";
  {
    console con(h);
    con.show_line("\x1b[1mbold\n");
    // Its TABs fill the row: with its line end it takes two rows.
    con.show_line("\t\t\t\t\t\t\t\t\t\t\x1b[32mg\n");
  }
  std::size_t green = h.events.size();
  for (std::size_t i = 0; i < h.events.size(); ++i) {
    if (h.events[i].first == 'o' && h.events[i].second.find("\x1b[32m") != std::string::npos)
      green = i;
  }
  ASSERT_LT(green, h.events.size());
  std::string last;
  for (const auto& t : h.told) {
    if (t.first <= green && (t.second == "colours" || t.second == "no colours")) last = t.second;
  }
  EXPECT_EQ(last, "colours");
  EXPECT_EQ(std::count(h.events.begin(), h.events.end(), std::make_pair('m', std::string("2"))), 1);
}

TEST(console, keyboard_is_set_for_the_run_and_for_each_prompt) {
  fake_host h;
  h.keys = "x";
  {
    console con(h);
    EXPECT_EQ(h.modes, (std::vector<keyboard_mode>{keyboard_mode::output}));
    con.pause_for_key();
  }
  EXPECT_EQ(h.modes, (std::vector<keyboard_mode>{keyboard_mode::output, keyboard_mode::prompt,
                                                 keyboard_mode::output, keyboard_mode::as_found}));
  // The prompt is shown, and its key read, with the keyboard set for it.
  ASSERT_EQ(h.events.size(), 6u);
  EXPECT_EQ(h.events[1], std::make_pair('m', std::string("2")));
  EXPECT_EQ(h.events[2], std::make_pair('e', prompt));
  EXPECT_EQ(h.events[3], std::make_pair('m', std::string("1")));
}

struct key_case {
  std::string keys;
  bool goes_on;
  int key_reads;
};

TEST(console, quits_on_q_and_extended_keys_ending_in_q) {
  const std::vector<key_case> cases = {
      {"q", false, 1},
      {"Q", false, 1},
      {" ", true, 1},
      {"\x03", true, 1},                  // Ctrl-C is an ordinary key
      {"\x1b", true, 1},                  // Esc
      {std::string("\0Q", 2), false, 2},  // Page Down
      {std::string("\0q", 2), false, 2},  // Alt-F10
      {std::string("\0P", 2), true, 2},   // Down arrow
      {std::string("\0", 1), true, 2},    // input ends within the key
      {"", true, 1},                      // no input at all
  };
  for (const key_case& c : cases) {
    fake_host h;
    h.keys = c.keys;
    console con(h);
    EXPECT_EQ(con.pause_for_key(), c.goes_on) << "keys of " << c.keys.size() << " bytes";
    EXPECT_EQ(h.key_reads, c.key_reads);
    EXPECT_EQ(h.transcript, pause);  // erased whatever the key
  }
}

TEST(console, quit_at_page_pause_writes_nothing_more) {
  fake_host h;
  h.keys = "q";
  console con(h);
  for (int n = 1; n <= 24; ++n)
    ASSERT_TRUE(con.show_line(numbered(n).c_str()));
  EXPECT_FALSE(con.show_line(numbered(25).c_str()));
  std::string expected;
  for (int n = 1; n <= 24; ++n)
    expected += numbered(n);
  EXPECT_EQ(h.transcript, expected + pause);
}

TEST(console, files_get_whole_blocks_of_512_bytes) {
  fake_host h;
  h.kind = output_kind::file;
  console con(h);
  const std::string text = std::string(99, 't');  // written as 80 characters and a line feed
  for (int n = 0; n < 13; ++n)
    con.show_line(text.c_str());
  EXPECT_EQ(h.stdout_writes, (std::vector<std::size_t>{512, 512}));
  ASSERT_TRUE(con.flush());
  EXPECT_EQ(h.stdout_writes, (std::vector<std::size_t>{512, 512, 13 * 81 - 1024}));
  std::string row = std::string(80, 't') + "\n";
  std::string rows;
  for (int n = 0; n < 13; ++n)
    rows += row;
  EXPECT_EQ(h.out, rows);
}

// A plain line, handed over without its line feed, goes out as show_line
// writes it with one: on every kind of output, wherever the cursor stands,
// where the line crosses the output block and where the output is lost.
TEST(console, plain_lines_go_out_as_show_line_writes_them) {
  struct output_case {
    const char* name;
    void (*set)(fake_host&);
  };
  const output_case outputs[] = {
      {"file in CR LF", [](fake_host& h) { h.kind = output_kind::file, h.cr_lf = true; }},
      {"file", [](fake_host& h) { h.kind = output_kind::file; }},
      {"file that fills", [](fake_host& h) { h.kind = output_kind::file, h.stdout_room = 700; }},
      {"device", [](fake_host& h) { h.kind = output_kind::device; }},
      {"terminal", [](fake_host& h) { h.kind = output_kind::terminal, h.columns = {80}; }},
      {"PC's screen",
       [](fake_host& h) { h.kind = output_kind::terminal, h.cr_lf = h.pc_screen = true; }},
  };
  const std::vector<std::string> texts = {"",
                                          "word",
                                          std::string(79, 'x'),
                                          std::string(80, 'y'),
                                          std::string(81, 'z'),
                                          std::string(98, 'w'),
                                          "\x7f\xb3\xff above 7Fh"};
  // What the console showed before: nothing, a text that leaves the cursor
  // along the row, and full lines up to near the block's end.
  const std::vector<std::vector<std::string>> befores = {
      {},
      {"abc"},
      {std::string(76, 'c')},  // room for "word" and not its line feed
      {std::string(70, 'c')},
      std::vector<std::string>(6, std::string(79, 'f') + "\n")};
  for (const output_case& output : outputs) {
    for (const std::string& text : texts) {
      for (const std::vector<std::string>& before : befores) {
        fake_host by_line;
        fake_host plain;
        std::string columns[2];
        for (fake_host* h : {&by_line, &plain}) {
          output.set(*h);
          h->keys = std::string(4, ' ');
          console con(*h);
          for (const std::string& line : before)
            con.show_line(line.c_str());
          for (int n = 0; n < 30; ++n) {
            if (h == &plain) {
              con.show_plain_line(text.data(), text.size());
            } else {
              con.show_line((text + "\n").c_str());
            }
            columns[h == &plain] += std::to_string(con.column()) + ",";
          }
          con.flush();
        }
        const std::string where = std::string(output.name) + ", " + std::to_string(text.size()) +
                                  " bytes after " + std::to_string(before.size()) + " texts";
        EXPECT_EQ(plain.transcript, by_line.transcript) << where;
        EXPECT_EQ(plain.stdout_writes, by_line.stdout_writes) << where;
        EXPECT_EQ(columns[1], columns[0]) << where;
      }
    }
  }
}

// A line of TABs fills eight rows: a file is given a CR LF after each, and
// the blocks are still whole where such lines cross them.
TEST(console, files_get_a_row_end_for_each_row_of_tabs) {
  fake_host h;
  h.kind = output_kind::file;
  h.cr_lf = true;
  console con(h);
  const std::string tabs(80, '\t');
  for (int n = 0; n < 10; ++n)
    con.show_line(tabs.c_str());
  ASSERT_TRUE(con.flush());
  EXPECT_EQ(h.stdout_writes, (std::vector<std::size_t>{512, 10 * 96 - 512}));
  std::string row = std::string(10, '\t') + "\r\n";
  std::string rows;
  for (int n = 0; n < 10 * 8; ++n)
    rows += row;
  EXPECT_EQ(h.out, rows);
}

TEST(console, devices_get_every_line_at_once) {
  fake_host h;
  console con(h);
  con.show_line("one\n");
  con.show_line("two\n");
  EXPECT_EQ(h.stdout_writes, (std::vector<std::size_t>{4, 4}));
}

TEST(console, reports_lost_output_once) {
  fake_host h;
  h.stdout_room = 4;
  h.keys = "xy";
  console con(h);
  EXPECT_TRUE(con.show_line("one\n"));
  EXPECT_FALSE(con.show_line("two\n"));
  EXPECT_FALSE(con.flush());
  EXPECT_EQ(h.transcript, "one\n{Cannot write output: }{No space left on device}{\n}" + pause);
}

TEST(console, reports_lost_output_at_the_last_flush) {
  fake_host h;
  h.kind = output_kind::file;
  h.stdout_room = 0;
  console con(h);
  EXPECT_TRUE(con.show_line("kept in the block\n"));
  EXPECT_EQ(h.err, "");
  EXPECT_FALSE(con.flush());
  EXPECT_EQ(h.err, "Cannot write output: No space left on device\n" + prompt + eraser);
  EXPECT_FALSE(con.flush());  // reported once
  EXPECT_EQ(h.err, "Cannot write output: No space left on device\n" + prompt + eraser);
}

TEST(console, lost_output_at_the_colour_reset_is_reported) {
  fake_host h;
  h.kind = output_kind::terminal;
  const std::string text = "\x1b[7minverse\n";
  h.stdout_room = text.size();
  console con(h);
  ASSERT_TRUE(con.show_line(text.c_str()));
  ASSERT_TRUE(con.pause_for_key());  // the reset before it is lost
  EXPECT_FALSE(con.flush());
  EXPECT_EQ(h.err,
            prompt + eraser + "Cannot write output: No space left on device\n" + prompt + eraser);
}

// Texts as the lookup hands them over, one after another, and what each
// screen is given for them: the DOS screen's cursor kept across them all.
struct screen_case {
  std::string name;
  std::vector<std::string> texts;
  std::string terminal;  // an 80-column terminal, UTF-8
  std::string file;      // a file on POSIX
  std::string dos;       // the PC's screen, whose lines end in CR LF
  int terminal_column;   // the terminal's cursor after the texts, in its cells
  int dos_column;        // DOS's cursor, on every screen
};

TEST(console, keeps_the_dos_screens_cursor_across_texts) {
  const std::string x78(78, 'x');
  const std::string x79(79, 'x');
  const std::string x80(80, 'x');
  const std::string y78(78, 'y');
  const std::string x74(74, 'x');
  const std::string x75(75, 'x');
  const std::string x76(76, 'x');
  const std::string tabs(9, '\t');
  const std::string x77(77, 'x');
  std::string e40;
  for (int i = 0; i < 40; ++i)
    e40 += "\xc3\xa9";
  const std::string e41 = e40 + "\xc3\xa9";
  std::string euros27;
  for (int i = 0; i < 27; ++i)
    euros27 += "\xe2\x82\xac";
  const std::string face = "\xf0\x9f\x98\x80";
  std::string faces20;
  for (int i = 0; i < 20; ++i)
    faces20 += face;
  const std::string faces21 = faces20 + face;
  const std::vector<screen_case> cases = {
      {"a line cut at 80 begun at column 2 wraps after 78",
       {"ab", x80},
       "ab" + x78 + "\r\nxx",
       "ab" + x78 + "\nxx",
       "ab" + x80,
       2,
       2},
      {"a line end right after the wrap leaves a blank row",
       {"ab", y78 + "\n"},
       "ab" + y78 + "\r\n\n",
       "ab" + y78 + "\n\n",
       "ab" + y78 + "\r\n",
       0,
       0},
      {"BEL takes no column",
       {x79 + "\a", "next\n"},
       x79 + "\an\r\next\n",
       x79 + "\an\next\n",
       x79 + "\anext\r\n",
       0,
       0},
      {"a colour code takes no column",
       {x74 + "\x1b[31m", "abcdefg\n"},
       x74 + "\x1b[31mabcdef\r\ng\n\x1b[0m",
       x74 + "\x1b[31mabcdef\ng\n",
       x74 + "\x1b[31mabcdefg\r\n",
       0,
       0},
      {"BS goes one back",
       {x76 + "\b\bab", "cdef\n"},
       x76 + "\b\babcdef\r\n\n",
       x76 + "\b\babcdef\n\n",
       x76 + "\b\babcdef\r\n",
       0,
       0},
      {"BS never goes past column 0", {"\b\bz"}, "\b\bz", "\b\bz", "\b\bz", 1, 1},
      {"a TAB that reaches the edge is the spaces DOS wrote",
       {x75 + "\tab\n"},
       x75 + "     \r\nab\n",
       x75 + "\t\nab\n",
       x75 + "\tab\r\n",
       0,
       0},
      {"TABs that stop alike are left to the terminal",
       {tabs + "abcdefgh\n"},
       tabs + "abcdefgh\r\n\n",
       tabs + "abcdefgh\n\n",
       tabs + "abcdefgh\r\n",
       0,
       0},
      {"a text without a line end leaves the cursor where it stopped",
       {"* k", "ab", "cd\n"},
       "* kabcd\n",
       "* kabcd\n",
       "* kabcd\r\n",
       0,
       0},
      {"a wide character that does not fit goes to the next row",
       {x79, "\xe4\xb8\xad\n"},
       x79 + "\r\n\xe4\xb8\xad\n",
       x79 + "\xe4\n\xb8\xad\n",  // every byte a column
       x79 + "\xe4\xb8\xad\r\n",
       0,
       0},
      {"a wide character counts two cells",
       {"\xe4\xb8\xad\xe6\x96\x87"},
       "\xe4\xb8\xad\xe6\x96\x87",
       "\xe4\xb8\xad\xe6\x96\x87",
       "\xe4\xb8\xad\xe6\x96\x87",
       4,
       6},
      {"a UTF-8 line cut at 80 bytes ends its row, whatever its cells",
       {e41 + "\n", "short\n"},
       e40 + "\r\nshort\n",
       e40 + "\nshort\n",
       e40 + "short\r\n",
       0,
       0},
      {"three-byte characters cut at 80, the last one broken off",
       {euros27},
       euros27.substr(0, 78) + "\r\n",
       euros27.substr(0, 80) + "\n",
       euros27.substr(0, 80),
       0,
       0},
      {"four-byte characters cut at 80",
       {faces21},
       faces20 + "\r\n",
       faces20 + "\n",
       faces20,
       0,
       0},
      {"a character across DOS's row end stays whole on its row",
       {"ab", x76 + face},
       "ab" + x76 + face + "\r\n",
       "ab" + x76 + face.substr(0, 2) + "\n" + face.substr(2),  // every byte a column
       "ab" + x76 + face,
       0,
       2},
      {"a combining mark takes no cell",
       {"cafe\xcc\x81"},
       "cafe\xcc\x81",
       "cafe\xcc\x81",
       "cafe\xcc\x81",
       4,
       6},
      {"a character the text's end broke off takes no cell",
       {"ab\xc3"},
       "ab",
       "ab\xc3",
       "ab\xc3",
       2,
       3},
      {"a cut colour code takes no column, so the next line still fits the row",
       {x77 + "\x1b[1;32myyy\n", "next\n"},
       x77 + "nex\r\nt\n",
       x77 + "\x1b[1nex\nt\n",
       x77 + "next\r\n",
       0,
       0},
      {"BS at column 1 goes to column 0",
       {"a\b" + std::string(97, 'x'), "yyyy"},
       "a\b" + x78 + "yy\r\nyy",
       "a\b" + x78 + "yy\nyy",
       "a\b" + x78 + "yyyy",
       2,
       2},
  };
  for (const screen_case& c : cases) {
    fake_host terminal;
    terminal.kind = output_kind::terminal;
    terminal.utf8 = true;
    terminal.columns = {80};
    fake_host file;
    file.kind = output_kind::file;
    fake_host dos;
    dos.kind = output_kind::terminal;
    dos.pc_screen = true;
    dos.cr_lf = true;
    for (fake_host* h : {&terminal, &file, &dos}) {
      console con(*h);
      for (const std::string& text : c.texts) {
        ASSERT_TRUE(con.show_line(text.c_str())) << c.name;
      }
      EXPECT_EQ(con.column(), c.dos_column) << c.name;
      if (h == &terminal) {
        EXPECT_EQ(con.terminal_column(), c.terminal_column) << c.name;
      }
      ASSERT_TRUE(con.flush());
    }
    EXPECT_EQ(terminal.out, c.terminal) << c.name;
    EXPECT_EQ(file.out, c.file) << c.name;
    EXPECT_EQ(dos.out, c.dos) << c.name;
  }
}

struct prompt_case {
  std::string before;  // the text the prompt follows
  int columns;         // the terminal's width
  std::string shown;   // the prompt as a terminal is given it
  std::string eraser;
  prompt_rows dos;  // where it stands on the PC's screen
};

TEST(console, prompt_is_erased_wherever_it_begins) {
  const std::string p = prompt;
  std::string e30;
  for (int i = 0; i < 30; ++i)
    e30 += "\xc3\xa9";
  const std::vector<prompt_case> cases = {
      {"", 80, p, "\r\x1b[K", {0, 0}},
      // Begun past the row's start, the prompt moves to its column first,
      // so that it stands where its eraser goes back to even when it is
      // shown again below what the shell wrote during a stop.
      {"ab", 80, "\r\x1b[2C" + p, "\r\x1b[2C\x1b[K", {0, 2}},
      // Begun past column 41, it wraps where the DOS screen did; its
      // backspaces could not have crossed back to the row before.
      {std::string(50, 'z'),
       80,
       "\r\x1b[50C" + p.substr(0, 30) + "\r\n" + p.substr(30),
       "\r\x1b[K\x1b[A\x1b[50C\x1b[K",
       {1, 50}},
      {std::string(41, 'z'),
       80,
       "\r\x1b[41C" + p + "\r\n",
       "\r\x1b[K\x1b[A\x1b[41C\x1b[K",
       {1, 41}},
      // Begun at column 1, it moves there too.
      {"z", 80, "\r\x1b[1C" + p, "\r\x1b[1C\x1b[K", {0, 1}},
      // On a terminal narrower than the prompt, over every row it takes,
      // with a row move where each ends, so that a terminal that rewraps
      // its rows keeps them.
      {"", 30, p.substr(0, 30) + "\r\n" + p.substr(30), "\r\x1b[K\x1b[A\x1b[K", {0, 0}},
      {"",
       15,
       p.substr(0, 15) + "\r\n" + p.substr(15, 15) + "\r\n" + p.substr(30),
       "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[K",
       {0, 0}},
      // After UTF-8 text the terminal's cursor lags DOS's: it begins at the
      // terminal's column and wraps where DOS did.
      {e30,
       80,
       "\r\x1b[30C" + p.substr(0, 20) + "\r\n" + p.substr(20),
       "\r\x1b[K\x1b[A\x1b[30C\x1b[K",
       {1, 60}},
  };
  for (const prompt_case& c : cases) {
    fake_host terminal;
    terminal.kind = output_kind::terminal;
    terminal.utf8 = true;
    terminal.columns = {c.columns};
    fake_host dos;
    dos.kind = output_kind::terminal;
    dos.pc_screen = true;
    dos.cr_lf = true;
    for (fake_host* h : {&terminal, &dos}) {
      console con(*h);
      if (!c.before.empty()) {
        ASSERT_TRUE(con.show_line(c.before.c_str()));
      }
      ASSERT_TRUE(con.pause_for_key());
      // After the key the cursor is where the prompt began.
      EXPECT_EQ(con.column(), static_cast<int>(c.before.size()));
    }
    EXPECT_EQ(terminal.err, c.shown + c.eraser) << c.before.size() << " of " << c.columns;
    EXPECT_EQ(terminal.out, c.before) << c.before.size() << " of " << c.columns;
    EXPECT_EQ(dos.err.substr(0, prompt.size()), prompt);
    EXPECT_EQ(dos.erased.up, c.dos.up) << c.before.size();
    EXPECT_EQ(dos.erased.start_column, c.dos.start_column) << c.before.size();
  }
}

// Standard error to a file, a pipe or a device gets the prompt whole, with
// no move before it and no row move within it, and backspaces and spaces to
// erase it; its cursor is its own, moved over them as DOS moved the
// screen's, the backspaces stopping at a row's start.
TEST(console, standard_error_that_is_no_terminal_gets_the_prompt_whole) {
  const std::string bs_eraser =
      std::string(39, '\b') + std::string(39, ' ') + std::string(39, '\b');
  struct err_case {
    std::string message;  // written to standard error before the prompt
    std::string after;    // what a message of 80 bytes then gets
  };
  const std::string m80(80, 'm');
  const std::vector<err_case> cases = {
      {"", m80 + "\n"},
      {"abc", std::string(77, 'm') + "\nmmm"},
      {std::string(41, 'z'), m80 + "\n"},  // the prompt ends at DOS's edge
      {std::string(50, 'z'), m80 + "\n"},
  };
  for (const output_kind kind : {output_kind::terminal, output_kind::file}) {
    for (const err_case& c : cases) {
      fake_host h;
      h.kind = kind;
      h.err_terminal = false;
      h.columns = {80};
      console con(h);
      ASSERT_TRUE(con.show_line(std::string(50, 'o').c_str()));
      con.write_message(c.message.c_str());
      ASSERT_TRUE(con.pause_for_key());
      con.write_message(m80.c_str());
      EXPECT_EQ(h.err, c.message + prompt + bs_eraser + c.after)
          << c.message.size() << " to kind " << static_cast<int>(kind);
      // Standard output's cursor stays where its text left it.
      EXPECT_EQ(con.column(), 50);
    }
  }
}

// The eraser is for the terminal's width as the key comes: a terminal that
// rewraps its rows has rewrapped the prompt's.
TEST(console, prompt_is_erased_at_the_terminals_width_as_the_key_comes) {
  const std::string p = prompt;
  struct resize_case {
    std::vector<int> columns;  // as the prompt shows, as the key comes
    std::string shown;
    std::string erased;
  };
  const std::vector<resize_case> cases = {
      {{30, 80}, p.substr(0, 30) + "\r\n" + p.substr(30), "\r\x1b[K\x1b[A\x1b[K"},
      {{80, 30}, p, "\r\x1b[K\x1b[A\x1b[K"},
      {{30, 20}, p.substr(0, 30) + "\r\n" + p.substr(30), "\r\x1b[K\x1b[A\x1b[K\x1b[A\x1b[K"},
      {{80, 80}, p, "\r\x1b[K"},
  };
  for (const resize_case& c : cases) {
    fake_host h;
    h.kind = output_kind::terminal;
    h.columns = c.columns;
    console con(h);
    ASSERT_TRUE(con.pause_for_key());
    EXPECT_EQ(h.err, c.shown + c.erased) << c.columns[0] << " to " << c.columns[1];
  }
}

}  // namespace
