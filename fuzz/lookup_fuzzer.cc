// Fuzzes a whole lookup in memory: the manual, the keys and the key bytes
// all come from the input, and what must hold for any input is checked.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "argument_vector.h"
#include "console.h"
#include "fake_host.h"
#include "golden.h"
#include "key_filter.h"
#include "lookup.h"
#include "manual.h"
#include "plain_lookup.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

struct outcome {
  int status;
  fake_host host;
};

// How many prompts the run showed: each sets the keyboard for one.
std::size_t prompts(const fake_host& h) {
  return static_cast<std::size_t>(
      std::count(h.events.begin(), h.events.end(), std::make_pair('m', std::string("2"))));
}

// The last thing the host was told before event `event` of the kind that
// `yes` and `no` name ("colours" and "no colours", say); `no` when nothing.
std::string told_before(const fake_host& h, std::size_t event, const std::string& yes,
                        const std::string& no) {
  std::string last = no;
  for (const auto& t : h.told) {
    if (t.first > event) break;
    if (t.second == yes || t.second == no) last = t.second;
  }
  return last;
}

// Whether a terminal could take a C1 control code from `text`: a byte 80h
// to 9Fh where each byte is a character; where UTF-8 is, U+0080 to U+009F,
// or a byte that is no part of a well-formed character.
bool holds_c1(const std::string& text, bool utf8) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    if (!utf8) {
      if (c <= 0x9F) return true;
      continue;
    }
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return true;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return true;
    }
    if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    i += length - 1;
  }
  return false;
}

// The keys from `first_form` on stand for a code page's form of the others.
void run(outcome& o, const std::vector<std::string>& keys, std::size_t first_form,
         std::size_t block_size = large_manual_block_size) {
  argument_vector args(keys);
  std::vector<char> block(block_size);
  o.status = lookup_main(args.argc(), args.argv(), o.host, path_syntax{"/", '/', "/", nullptr},
                         {block.data(), block.size()}, static_cast<int>(first_form) + 1);
}

// The key filter alone, on every chunk of the manual: the keys, the key
// bytes cut into texts of three (more bytes to seek than are sought alone),
// and past what the filter holds when `many`; its answer is the plain
// search's from the place a reader would begin at.
void check_filter(const std::string& manual, std::vector<std::string> texts,
                  const std::string& key_bytes, bool many) {
  for (std::size_t at = 0; at + 3 <= key_bytes.size(); at += 3)
    texts.push_back(key_bytes.substr(at, 3));
  for (std::size_t i = 0; many && i != key_filter::texts_held; ++i)
    texts.push_back("\x7f\x7f" + std::to_string(i));
  std::vector<const char*> pointers;
  for (const std::string& text : texts) {
    if (text.empty() || text.find('\0') != std::string::npos) return;
    pointers.push_back(text.c_str());
  }
  const key_filter filter(pointers.data(), static_cast<int>(pointers.size()));
  check(filter.sifts(), "texts not empty are sifted");
  for (const std::string& chunk : plain_chunk_bytes(manual)) {
    bool plain = false;
    for (const std::string& text : texts) {
      plain = plain || (text.find('\r') == std::string::npos && text.size() < line_chars &&
                        plain_upper(chunk).find(plain_upper(text)) != std::string::npos);
    }
    std::size_t from = 0;
    if (filter.seeks_pairs()) {
      from = filter.next_pair(chunk.data(), chunk.size(), 0);
    } else {
      while (from != chunk.size() && !filter.wanted(chunk[from]))
        ++from;
    }
    check(filter.holds_text(chunk.data(), chunk.size(), from) == plain,
          "the key filter finds what the plain search finds");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> keys(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (std::string& key : keys)
    key = input.ConsumeRandomLengthString(12);
  const std::size_t first_form = input.ConsumeIntegralInRange<std::size_t>(0, keys.size());
  const std::string key_bytes = input.ConsumeRandomLengthString(48);
  const std::size_t read_limit = input.ConsumeIntegralInRange<std::size_t>(1, 300);
  const int rows = input.ConsumeIntegralInRange<int>(0, 30);
  const bool utf8 = input.ConsumeBool();
  const std::string manual = input.ConsumeRemainingBytesAsString();

  outcome shown{0, fake_host(manual)};
  shown.host.keys = key_bytes;
  shown.host.manual.read_limit = read_limit;
  run(shown, keys, first_form);

  // Texts are at most 80 characters and the line ends of their rows, at
  // most 24 between two prompts, and every prompt is followed by its eraser.
  int texts = 0;
  std::size_t keys_used = 0;
  bool quit = false;
  const auto& events = shown.host.events;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].first == 'm') continue;
    check(!quit, "nothing is written after a quit");
    if (events[i].first == 'o') {
      const std::string& text = events[i].second;
      // Line feeds aside, which also end the rows the DOS screen wrapped.
      check(text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) <=
                screen_columns,
            "a text is at most 80 characters and its line ends");
      check(++texts <= page_lines, "at most 24 texts between two prompts");
      continue;
    }
    if (events[i].second != prompt) continue;  // a failure message
    check(i + 2 < events.size() && events[i + 1] == std::make_pair('m', std::string("1")) &&
              events[i + 2] == std::make_pair('e', eraser),
          "every prompt is followed by its eraser");
    i += 2;
    texts = 0;
    // The key this prompt took: a byte, or a zero byte and the next one.
    int key =
        keys_used < key_bytes.size() ? static_cast<unsigned char>(key_bytes[keys_used++]) : -1;
    if (key == 0) {
      key = keys_used < key_bytes.size() ? static_cast<unsigned char>(key_bytes[keys_used++]) : -1;
    }
    quit = key == 'q' || key == 'Q';
  }
  check(!events.empty() && events.back() == std::make_pair('m', std::string("0")),
        "the keyboard is left as it was found");
  check(events.size() >= 3 && events[events.size() - 2] == std::make_pair('e', eraser),
        "the run ends with a prompt");
  check(shown.status == ((quit || keys.empty()) ? 1 : 0), "a quit happens exactly at q or Q");

  // On a terminal: no escape sequence but a colour code reaches it, no
  // control byte but those the DOS screen obeyed and no C1 control code,
  // colours are put back before each prompt, and pages fit the terminal's
  // height. The host is told of colours before they go out and of the
  // prompt while it stands, so that a signal at any point can take them
  // back.
  outcome on_screen{0, fake_host(manual)};
  on_screen.host.keys = key_bytes;
  on_screen.host.kind = output_kind::terminal;
  on_screen.host.rows = {rows};
  on_screen.host.utf8 = utf8;
  run(on_screen, keys, first_form);
  const int page = rows > 0 && rows <= page_lines ? std::max(rows - 1, 1) : page_lines;
  bool coloured = false;
  texts = 0;
  const auto& drawn = on_screen.host.events;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const std::string& text = drawn[i].second;
    if (drawn[i].first == 'm') {
      if (text == "2") {
        check(!coloured || (i > 0 && drawn[i - 1] == std::make_pair('o', std::string("\x1b[0m"))),
              "colours are put back before the prompt");
        coloured = false;
        texts = 0;
      }
      continue;
    }
    if (drawn[i].first == 'e') {
      if (text == prompt) {
        check(told_before(on_screen.host, i, "prompt", "no prompt") == "prompt",
              "the host is told of the prompt before it shows");
      } else if (text == eraser) {
        check(told_before(on_screen.host, i, "prompt", "no prompt") == "no prompt",
              "the host is told the prompt is gone before it is erased");
      }
      continue;
    }
    if (drawn[i].first != 'o') continue;
    if (text != "\x1b[0m") check(++texts <= page, "a page fits the terminal");
    check(!holds_c1(text, utf8), "no C1 control code reaches the terminal");
    for (std::size_t k = 0; k < text.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(text[k]);
      if (c == 0x1B) {
        std::size_t end = k + 1;
        check(end < text.size() && text[end] == '[', "an escape begins a colour code");
        ++end;
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == ';'))
          ++end;
        check(end < text.size() && text[end] == 'm', "an escape begins a colour code");
        coloured = true;
        check(told_before(on_screen.host, i, "colours", "no colours") == "colours",
              "the host is told of colours before they go out");
        k = end;
        continue;
      }
      // The move to the next row, where the text ends or the DOS screen wrapped.
      const bool row_end = c == '\r' && k + 1 < text.size() && text[k + 1] == '\n';
      check(c >= 0x20 || c == '\t' || c == '\n' || c == '\a' || c == '\b' || row_end,
            "no control byte reaches the terminal");
      check(c != 0x7F, "no delete byte reaches the terminal");
    }
  }
  check(on_screen.host.colour_reset == nullptr && on_screen.host.prompt == nullptr,
        "nothing is left for a signal to take back at the end");
  // The prompt on a terminal is placed and erased where the text left the
  // cursor, so its bytes may differ from the PC's screen's; where a terminal
  // of its size pauses may not, a page counting the rows its lines take on
  // both.
  if (rows == 0 || rows == page_lines + 1) {
    outcome on_pc{0, fake_host(manual)};
    on_pc.host.keys = key_bytes;
    on_pc.host.kind = output_kind::terminal;
    on_pc.host.pc_screen = true;
    run(on_pc, keys, first_form);
    check(prompts(on_screen.host) == prompts(on_pc.host) && on_screen.status == on_pc.status,
          "a terminal of 25 rows pauses as the PC's screen does");
  }

  // Nothing after the first Ctrl-Z is ever shown: the run is the same
  // without it.
  const std::size_t ctrl_z_at = manual.find('\x1a');
  if (ctrl_z_at != std::string::npos) {
    outcome cut{0, fake_host(manual.substr(0, ctrl_z_at))};
    cut.host.keys = key_bytes;
    run(cut, keys, first_form);
    check(cut.status == shown.status && cut.host.transcript == shown.host.transcript,
          "nothing after the first Ctrl-Z is shown");
  }

  // The sections shown are those of the plain scan, through any block.
  if (!keys.empty()) {
    outcome small_block{0, fake_host(manual)};
    run(small_block, keys, first_form, read_limit);
    fake_host plain;
    {
      console con(plain);
      for (const std::string& line : plain_lookup_lines(manual, keys, first_form))
        con.show_line(line.c_str());
      con.pause_for_key();
    }
    check(small_block.host.transcript == plain.transcript, "the plain scan shows the same");
  }

  // Output to a file is the same text in 512-byte blocks.
  outcome to_file{0, fake_host(manual)};
  to_file.host.keys = key_bytes;
  to_file.host.kind = output_kind::file;
  run(to_file, keys, first_form);
  check(to_file.host.out == shown.host.out && to_file.status == shown.status,
        "a file receives the same text");
  for (std::size_t i = 0; i + 1 < to_file.host.stdout_writes.size(); ++i) {
    check(to_file.host.stdout_writes[i] == output_block_size, "files get whole blocks");
  }
  check_filter(manual, keys, key_bytes, rows % 4 == 0);
  return 0;
}
