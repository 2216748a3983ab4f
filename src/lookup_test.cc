// Tests of whole lookups, run in memory against a fake host.
#include "lookup.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "console.h"
#include "fake_host.h"
#include "golden.h"
#include "plain_lookup.h"

namespace {

// A frame that is itself matched as a heading comes out with a space as its second character: a
// star, a space and 38 stars, 40 characters in all.
const std::string shown_frame = "* " + std::string(38, '*');

// A well-formed section: top frame, heading, bottom frame, body.
std::string section(const std::string& heading, const std::string& body) {
  return frame + "\r\n" + heading + "\r\n" + frame + "\r\n" + body;
}

struct run_result {
  int status;
  std::string out;
  std::string err;
};

// Runs lookup_main on a host the test has set up and can examine afterwards. The keys are taken by
// value, since lookup_main upper-cases them in place and the caller's must stay as they were.
run_result run(fake_host& h, std::vector<std::string> keys,
               std::size_t block_size = large_manual_block_size, int first_form = INT_MAX) {
  argument_vector args(std::move(keys));
  std::vector<char> block(block_size);
  const int status =
      lookup_main(args.argc(), args.argv(), h, path_syntax{"/root", '/', "/", nullptr},
                  {block.data(), block.size()}, first_form);
  return {status, h.out, h.err};
}

// Runs on a fresh host whose keyboard holds `input`. With none, the final pause still counts as
// answered, and a completed run gives status 0.
run_result run_on(const std::string& manual, std::vector<std::string> keys,
                  std::string input = "") {
  fake_host h(manual);
  h.keys = std::move(input);
  return run(h, std::move(keys));
}

// OPEN is a whole keyword in the first heading and a part of one in Reopen, which tells " open "
// from "open". The star line in the first body shows that a section ends at a frame, not at just
// any star line.
const std::string manual =
    "Text before the first section.\r\n" +
    section("* OPEN CLOSE * Opening and closing files", "Open a file.\r\n* not a frame\r\n") +
    section("* Reopen * Again", "Reopen a file.\r\n") +
    section("* Print * Printing", "Print it.\r\n");

TEST(lookup, without_a_key_asks_for_one) {
  fake_host h(manual);
  const run_result r = run(h, {});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "You must enter a search key.\n" + prompt + eraser);
  EXPECT_TRUE(h.opened.empty());
}

TEST(lookup, without_a_manual_lists_the_places) {
  fake_host h;
  const run_result r = run(h, {"open"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Cannot find Lumo manual at any of\n\n./ZELMAN.TXT\n/ZELMAN.TXT\n/ZEL/ZELMAN.TXT\n"
            "/ZELSRC/ZELMAN.TXT\n" +
                prompt + eraser);
  // The places are tried in this order, the current directory first. The other three are opened
  // under /root, though the message shows them from /.
  EXPECT_EQ(h.opened,
            (std::vector<std::string>{".|zelman.txt", "/root|zelman.txt", "/root|zel/zelman.txt",
                                      "/root|zelsrc/zelman.txt"}));
}

TEST(lookup, takes_the_first_place_that_opens) {
  fake_host h;
  h.files["/root|zel/zelman.txt"] = section("* Zel * here", "third place\n");
  h.files["/root|zelsrc/zelman.txt"] = section("* Zel * not here", "fourth place\n");
  const run_result r = run(h, {"zel"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, frame + "\n* Zel * here\n" + frame + "\nthird place\n");
}

TEST(lookup, shows_a_section_framed_with_its_bottom_frame) {
  const run_result r = run_on(manual, {"close"});
  EXPECT_EQ(r.status, 0);
  // The first frame shown is the box's bottom one: show_section reads it as the line after the
  // heading and shows it on both sides. The top frame of the next box ends the section and is
  // taken unseen.
  EXPECT_EQ(r.out, frame + "\n* OPEN CLOSE * Opening and closing files\n" + frame +
                       "\nOpen a file.\n* not a frame\n");
  EXPECT_EQ(r.err, prompt + eraser);
}

struct match_case {
  const char* name;
  std::vector<std::string> keys;
  std::string out;
};

TEST(lookup, matches_keys_as_substrings_of_the_keyword_text) {
  const std::string open_section = frame + "\n* OPEN CLOSE * Opening and closing files\n" + frame +
                                   "\nOpen a file.\n* not a frame\n";
  const std::string reopen_section = frame + "\n* Reopen * Again\n" + frame + "\nReopen a file.\n";
  const std::string print_section = frame + "\n* Print * Printing\n" + frame + "\nPrint it.\n";
  // A heading that matches two keys is shown once, since heading_matches stops at the first, and
  // sections come in the manual's order, not the keys'. The key " open " needs a space on each
  // side, which Reopen lacks.
  const std::vector<match_case> cases = {
      {"lower case key", {"open"}, open_section + reopen_section},
      {"part of a word", {"pen"}, open_section + reopen_section},
      {"two keys, one heading", {"open", "close"}, open_section + reopen_section},
      {"keys in any order", {"print", "reopen"}, reopen_section + print_section},
      {"title text is not matched", {"files"}, ""},
      {"no match", {"nothing"}, ""},
      {"stars and spaces match", {"* print *"}, print_section},
      {"a space on each side matches a whole keyword", {" open "}, open_section},
      {"the last keyword has a space after it too", {" close "}, open_section},
      {"a word with spaces is no keyword of its heading", {" reo "}, ""},
  };
  for (const match_case& c : cases) {
    const run_result r = run_on(manual, c.keys);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, prompt + eraser) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
  }
}

TEST(lookup, empty_key_matches_every_star_line_as_the_key_star_does) {
  const run_result empty = run_on(manual, {""});
  // Both keys match the keyword text of a frame too, so neither frames nor other star lines are
  // passed over.
  EXPECT_EQ(empty.out, run_on(manual, {"*"}).out);
  // Each of the two lines has 40 characters and a line end: 41 + 41 = 82.
  EXPECT_EQ(empty.out.substr(0, 82),
            "* OPEN CLOSE * Opening and closing files\n" + shown_frame + "\n");
}

TEST(lookup, key_star_shows_each_box_from_its_top_frame) {
  // The top frame is the matched heading here, so the line after it, the real heading, is shown on
  // both sides. The bottom frame then ends the section, and the scan passes through the body,
  // which holds no star line and so is not shown.
  const run_result r =
      run_on(section("* A * one", "body a\n") + section("* B * two", "body b\n"), {"*"});
  EXPECT_EQ(r.out, "* A * one\n" + shown_frame + "\n* A * one\n" + "* B * two\n" + shown_frame +
                       "\n* B * two\n");
}

TEST(lookup, line_after_heading_is_shown_twice_whatever_it_is) {
  // show_section does not check that the line after a heading is a frame, so a plain body line
  // takes the frame's place on both sides.
  const run_result r = run_on("* Odd * heading\nfirst body line\nsecond\n", {"odd"});
  EXPECT_EQ(r.out, "first body line\n* Odd * heading\nfirst body line\nsecond\n");
}

TEST(lookup, heading_as_last_line_is_shown_once) {
  // With no line after it, the heading is shown alone and gets no line end. In the last case the
  // line feed is the line's second character, which comes out as a space.
  EXPECT_EQ(run_on("text\n* Last * line", {"last"}).out, "* Last * line");
  EXPECT_EQ(run_on("*", {""}).out, "*");
  EXPECT_EQ(run_on("*\n", {""}).out, "* ");
}

TEST(lookup, star_line_outside_a_shown_section_is_tested) {
  // The key does not match A's heading, so the scan itself reads A's body and finds the star line
  // there. C's bottom frame then ends the section before "body c".
  const std::string m = section("* A * one", "* B * inside a\n") + section("* C * two", "body c\n");
  // The top frame of the next box stands for both frames; its heading is
  // then a body line.
  EXPECT_EQ(run_on(m, {"b"}).out, frame + "\n* B * inside a\n" + frame + "\n* C * two\n");
}

TEST(lookup, long_heading_chunk_is_matched_on_its_own) {
  // The 99 characters fill one chunk, so the star begins the next and is tested like one at the
  // start of a line.
  const std::string m = std::string(99, 'x') + "* Split * second chunk\nafter\n";
  EXPECT_EQ(run_on(m, {"split"}).out, "after\n* Split * second chunk\nafter\n");
}

TEST(lookup, final_key_q_ends_with_status_one) {
  // The q answers the final pause: the whole section has been shown by then, yet the status is 1.
  const run_result r = run_on(manual, {"print"}, "q");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, frame + "\n* Print * Printing\n" + frame + "\nPrint it.\n");
}

TEST(lookup, quit_mid_section_reads_no_further) {
  std::string body;
  for (int n = 1; n <= 30; ++n)
    body += "body " + std::to_string(n) + "\n";
  // The first section takes 333 bytes, well within a first read of at most 4096. The 100000 dots
  // put the second far beyond it, so reading on after the quit would show in the manual's
  // position.
  const std::string m = section("* Long * section", body) + std::string(100000, '.') +
                        section("* Long * again", "never shown\n");
  fake_host h(m);
  h.keys = "Q";
  h.manual.read_limit = 4096;
  const run_result r = run(h, {"long"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, prompt + eraser);  // the page pause, and no final one
  // A page holds the box's 3 lines and 21 body lines; the quit comes before the 22nd.
  EXPECT_EQ(r.out.rfind("body 21\n"), r.out.size() - 8);
  EXPECT_EQ(r.out.find("body 22"), std::string::npos);
  EXPECT_FALSE(h.manual.is_open());
  EXPECT_LE(h.manual.position(), 4096u);
}

TEST(lookup, read_error_is_the_end_of_the_manual) {
  fake_host h(section("* A * one", "body a\n") + section("* B * two", "body b\n"));
  // Reads of one byte let the failure fall exactly between the sections: two frames of 40 and a
  // heading of 9, each with CR LF, are 95 bytes, and the body's 7 make 102.
  h.manual.read_limit = 1;
  h.manual.fail_read_at = 102;  // just after the first section
  const run_result r = run(h, {"a", "b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, frame + "\n* A * one\n" + frame + "\nbody a\n");
  EXPECT_EQ(r.err, prompt + eraser);
}

TEST(lookup, lost_output_ends_with_status_one) {
  fake_host h(manual);
  h.stdout_room = 10;
  const run_result r = run(h, {"open"});
  EXPECT_EQ(r.status, 1);
  // There is one pause, after the error message: lookup_main skips its own final pause when the
  // scan stops early.
  EXPECT_EQ(r.err, "Cannot write output: No space left on device\n" + prompt + eraser);
}

TEST(lookup, lost_output_at_the_last_flush_ends_with_status_one) {
  fake_host h(manual);
  // Output this short to a file waits in the console until lookup_main's last flush, so the error
  // comes after the final prompt. Status 1 then rests on the flush's result alone.
  h.kind = output_kind::file;
  h.stdout_room = 0;
  const run_result r = run(h, {"open"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            prompt + eraser + "Cannot write output: No space left on device\n" + prompt + eraser);
}

// The lookup against the plain scan on random manuals full of star lines,
// with keys that begin where headings do, keys that begin with a star, a
// space or nothing, and blocks of every size, so that star lines, pieces of
// 99, CRs, Ctrl-Z and zero bytes fall on the block's edges.
TEST(lookup, matches_the_plain_scan_on_random_manuals) {
  // The fixed seed repeats the same rounds on each run, so a failure named by its round can be
  // found again.
  std::mt19937 random(20261223);
  const std::vector<std::string> pieces = {"*",
                                           "*",
                                           "**",
                                           "* ",
                                           "\r",
                                           "\n",
                                           "\r\n",
                                           "\n",
                                           "a",
                                           "Z",
                                           "b",
                                           " ",
                                           "ab ",
                                           "z",
                                           "A",
                                           "*a",
                                           "*Z",
                                           "\1a",
                                           std::string(1, '\0'),
                                           frame,
                                           "* A b *",
                                           "*x\r\n*y\n*x\n",
                                           std::string(76, 'b'),
                                           "\r\n" + std::string(79, 'c'),
                                           "\r\n" + std::string(80, 'c')};
  const std::vector<std::string> key_choices = {"a",  "Z",  "ab", "b a", "*",  "",   " a",
                                                "\n", "b*", "zz", "* *", "A*", "* z"};
  // None of these is empty or begins with a star or a space, so keys_lie_past_the_star holds for
  // any set of them and star lines are passed over through the filter. A single "" or "*" from
  // key_choices turns that off.
  const std::vector<std::string> letter_key_choices = {
      "a", "Z", "ab", "b a", "zz", "A*", "x", "xa", "q", "w", "E", "aZ", "za", "xx*", "1", "\1a"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int size = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 3000 : 300)(random);
    while (static_cast<int>(text.size()) < size) {
      if (random() % 12 == 0) {
        // A run of 90 to 220 of one character can span the edges of chunks of 99; in a long run of
        // stars, the later chunks begin with a star as well.
        text.append(std::uniform_int_distribution<std::size_t>(90, 220)(random),
                    "xa*"[random() % 3]);
      } else {
        text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      }
    }
    // One to three keys of every kind, or many keys, mostly of letters only
    // so that star lines are still passed over, or more than the reader
    // keeps in itself, which a large block keeps at its end.
    const bool many = round % 4 == 0;
    // Rounds 0 and 1 of every 20 take 65 to 73 keys, more than the 64 the filter holds; other
    // multiples of 4 take 4 to 43, and the rest 1 to 3. Round 4 draws from the letter keys, as 4
    // is no multiple of 3, and round 12 from key_choices.
    const std::size_t key_count = round % 20 < 2 ? key_filter::texts_held + 1 + random() % 9
                                  : many         ? 4 + random() % 40
                                                 : 1 + random() % 3;
    const std::vector<std::string>& choices =
        many && round % 3 != 0 ? letter_key_choices : key_choices;
    std::vector<std::string> keys(key_count);
    for (std::string& key : keys)
      key = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
    const std::size_t block = round % 2 == 0
                                  ? std::uniform_int_distribution<std::size_t>(1, 300)(random)
                                  : large_manual_block_size;
    fake_host h(text);
    h.manual.read_limit = std::uniform_int_distribution<std::size_t>(1, 400)(random);
    // Every third round to a file with CR LF line ends, where plain lines go
    // a run at a time.
    const bool file = round % 3 == 1;
    if (file) {
      h.kind = output_kind::file;
      h.cr_lf = true;
    }
    // run gets a copy of the keys, so plain_lookup_lines below still sees them in their own letter
    // case.
    const run_result r = run(h, keys, block);

    // The expected output goes line by line through show_line on a second host of the same kind,
    // so that its paging and line ends also check the console's separate ways for plain lines and
    // runs.
    fake_host plain;
    plain.kind = h.kind;
    plain.cr_lf = h.cr_lf;
    {
      console con(plain);
      for (const std::string& line : plain_lookup_lines(text, keys))
        con.show_line(line.c_str());
      con.pause_for_key();
      con.flush();
    }
    std::string described;
    for (const std::string& key : keys)
      described += " '" + key + "'";
    ASSERT_EQ(r.out, plain.out) << "round " << round << ", keys" << described << ", a block of "
                                << block << ", reads of " << h.manual.read_limit;
    ASSERT_EQ(r.err, plain.err) << "round " << round;
  }
}

// The same with keys that stand for a code page's form of others, on
// manuals of UTF-8 characters, their pieces and bytes of code page 437: a
// form matches only where none of its bytes belongs to a character.
TEST(lookup, forms_match_as_the_plain_scan_on_random_manuals) {
  std::mt19937 random(20261224);
  // Pieces join into characters by chance: C3 followed by 84 is one character, in which the key 84
  // must not match as a form, while in C3 84 84 the last byte stands alone and may match.
  const std::vector<std::string> pieces = {
      "*",        "* ",           "\n",       "\r\n",         " ",
      "a",        "\x84",         "\x94",     "\xC3",         "\xE2",
      "\xC3\x84", "\xC3\xA4",     "\xE2\x94", "\xE2\x94\x80", "\xF0\x9F\x98",
      "\x80",     "\xC3\x84\x84", frame,      "* A\x84 *",    "*\xC4\x84\n"};
  // An empty key matches every star line even as a form, as heading_matches tests for it before it
  // asks form_stands_at.
  const std::vector<std::string> key_choices = {"\x84",     "\x94", "\x80",     "a\x84",
                                                "\x84\x84", "\xC3", "\xC3\x84", "\xE2\x94",
                                                "\x94\x80", "a",    "*",        ""};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int size = std::uniform_int_distribution<int>(0, round % 10 == 0 ? 2000 : 200)(random);
    while (static_cast<int>(text.size()) < size)
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    std::vector<std::string> keys(1 + random() % 3);
    for (std::string& key : keys)
      key = key_choices[std::uniform_int_distribution<std::size_t>(0,
                                                                   key_choices.size() - 1)(random)];
    // This runs from 0, where every key is a form, to the number of keys, where none is.
    const std::size_t first_form = random() % (keys.size() + 1);
    const std::size_t block = round % 2 == 0
                                  ? std::uniform_int_distribution<std::size_t>(1, 300)(random)
                                  : large_manual_block_size;
    fake_host h(text);
    // lookup_main counts from argv[0] and the plain scan from the first key: with two keys and
    // first_form 1, argv[2] is the one form.
    const run_result r = run(h, keys, block, static_cast<int>(first_form) + 1);

    fake_host plain;
    {
      console con(plain);
      for (const std::string& line : plain_lookup_lines(text, keys, first_form))
        con.show_line(line.c_str());
      con.pause_for_key();
    }
    ASSERT_EQ(r.out, plain.out) << "round " << round << ", forms from key " << first_form;
  }
}

}  // namespace
