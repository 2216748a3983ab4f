// Tests of the paged console: paging, the cut at 80 columns, keys, output.
#include "console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"

namespace {

const std::string prompt = "<Press a key to continue, or q to quit>";
const std::string eraser = std::string(39, '\b') + std::string(39, ' ') + std::string(39, '\b');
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
};

TEST(console, cuts_lines_to_eighty_columns) {
  const std::string c79(79, 'c');
  const std::string c80(80, 'c');
  const std::vector<cut_case> cases = {
      {c79 + "\n", c79 + "\n", c79 + "\n"},
      {c80 + "\n", c80, c80 + "\r\n"},
      {std::string(99, 'c'), c80, c80 + "\r\n"},
      {c80, c80, c80 + "\r\n"},  // the last line of a manual
      {c79, c79, c79},
      {"", "", ""},
      {"100% %s %n\n", "100% %s %n\n", "100% %s %n\n"},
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
  }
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
  const std::string text = std::string(99, 't');  // written as 80 characters
  for (int n = 0; n < 13; ++n)
    con.show_line(text.c_str());
  EXPECT_EQ(h.stdout_writes, (std::vector<std::size_t>{512, 512}));
  ASSERT_TRUE(con.flush());
  EXPECT_EQ(h.stdout_writes, (std::vector<std::size_t>{512, 512, 13 * 80 - 1024}));
  EXPECT_EQ(h.out, std::string(13 * 80, 't'));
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

}  // namespace
