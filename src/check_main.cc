// zelman-check: checks zelman manuals, or lists their sections or keywords.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "check.h"
#include "dos_screen.h"
#include "example_manual.h"
#include "host.h"
#include "lookup.h"
#include "manual_source.h"

namespace {

const char program[] = "zelman-check";

const char usage_text[] =
    "Usage: zelman-check [OPTION]... [MANUAL]...\n"
    "Check zelman manuals for lines that zelman reads otherwise than they look,\n"
    "or list their sections or keywords. With no MANUAL, use the manual zelman\n"
    "would use from the current directory.\n"
    "\n"
    "  --list       print each section: its line number, keyword text and title\n"
    "  --keys       print every keyword once, one a line, sorted\n"
    "  --ignore=KIND[,KIND]...\n"
    "               report no finding of these kinds\n"
    "  --diff       print the repairs of the findings that have one as a unified\n"
    "               diff, and change nothing\n"
    "  --fix        make those repairs in each manual, then report what is left\n"
    "  --fixits     print each finding's repair after it, as a fix-it hint\n"
    "  --column-unit=display|byte\n"
    "               count a finding's column as an editor shows it (the default:\n"
    "               a TAB to the next multiple of 8, a wide character two) or in\n"
    "               bytes\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "  --           take every later argument as a MANUAL\n"
    "\n"
    "Each finding is printed as FILE:LINE:COLUMN: warning: TEXT; ADVICE [KIND],\n"
    "or error: for one that loses text for certain. Exit status: 0 when nothing\n"
    "was found, 1 when something was, 2 when a manual could not be read or the\n"
    "options are wrong.\n";

enum class mode { check, list, keys };

constexpr int status_clean = 0;
constexpr int status_found = 1;
constexpr int status_trouble = 2;

// Standard output fails rarely; the first failure is reported and ends the
// run.
class output {
 public:
  explicit output(host& h)
      : host_(h),
        terminal_(h.stdout_kind() == output_kind::terminal),
        screen_(terminal_ && h.terminal_takes_utf8(), h.terminal_code_page()) {}
  // Takes whole lines, and writes them a block at a time.
  bool write(const std::string& text) {
    if (failed_ || text.empty()) return !failed_;
    // A terminal is given the manual's bytes as zelman draws them, a line at
    // a time: the glyphs of its code page, and no C1 control code.
    pending_ += terminal_ ? drawn(text) : text;
    return pending_.size() < block_size || flush();
  }

  // Writes what is pending; false when standard output failed.
  bool flush() {
    if (failed_ || pending_.empty()) return !failed_;
    bool written = true;
    if (host_.line_ends_in_cr_lf()) {
      // Text in the system's line ends, as the console hands zelman's.
      char piece[block_size];
      write_in_cr_lf(pending_.data(), pending_.size(), piece, sizeof piece,
                     [&](const char* bytes, std::size_t n) {
                       written = written && host_.write_stdout(bytes, n);
                     });
    } else {
      written = host_.write_stdout(pending_.data(), pending_.size());
    }
    pending_.clear();
    if (written) return true;
    failed_ = true;
    write_stderr_text(host_, program);
    write_stderr_text(host_, ": cannot write output: ");
    write_stderr_text(host_, host_.write_error());
    write_stderr_text(host_, "\n");
    return false;
  }

 private:
  std::string drawn(const std::string& text) {
    std::string out;
    dos_cursor cursor(dos_cursor::endless);
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      end = end == std::string::npos ? text.size() : end + 1;
      const std::size_t size = out.size();
      out.resize(size + dos_screen::room(end - at));
      out.resize(size + screen_.draw(text.data() + at, end - at, cursor, &out[size]));
      at = end;
    }
    return out;
  }

  static constexpr std::size_t block_size = std::size_t{16} * 1024;

  host& host_;
  const bool terminal_;
  dos_screen screen_;
  std::string pending_;
  bool failed_ = false;
};

void complain(host& h, const std::string& text) {
  const std::string line = std::string(program) + ": " + text + "\n";
  h.write_stderr(line.data(), line.size());
}

// A place as a path a user would type: "./zelman.txt", "/zel/zelman.txt".
std::string place_name(const manual_place& place) {
  char shown[shown_place_size];
  show_place(place, system_paths.separator, false, shown);
  return shown;
}

bool is_separator(char c) {
  return std::strchr(system_paths.separators, c) != nullptr && c != '\0';
}

// How many bytes at the start of `name` stand for the directory it is taken
// from: the host tells, or a lone separator for the root.
std::size_t root_size(const std::string& name) {
  if (system_paths.root_size != nullptr) return system_paths.root_size(name.c_str());
  return !name.empty() && is_separator(name[0]) ? 1 : 0;
}

// Opens a manual named on the command line as zelman opens its own, by the
// exact name or one that differs only in letter case: from where the name's
// start says (the root when it begins with a separator, or a drive or a
// share where paths may name them), else from the current directory.
bool open_named(manual_source& source, const std::string& name) {
  const std::size_t begin = root_size(name);
  std::string dir = name.substr(0, begin);
  if (begin == 0) dir = current_directory;
  if (begin == 1 && is_separator(name[0])) dir = system_paths.root;
  std::string path;
  for (std::size_t i = begin; i < name.size(); ++i) {
    const char c = is_separator(name[i]) ? '/' : name[i];
    // Repeated separators would make empty names of directories.
    if (c == '/' && (path.empty() || path.back() == '/')) continue;
    path += c;
  }
  return source.open_manual_file(dir.c_str(), path.c_str());
}

// The host's open manual as the checker reads it, telling whether a read
// failed.
class read_watch final : public manual_source {
 public:
  explicit read_watch(host& h) : host_(h) {}
  bool open_manual_file(const char*, const char*) override { return true; }
  long read_manual(char* buffer, std::size_t size) override {
    const long got = host_.read_manual(buffer, size);
    failed = failed || got < 0;
    return got;
  }
  void close_manual() override {}
  bool failed = false;

 private:
  host& host_;
};

// What the command line asks for.
struct request {
  mode chosen = mode::check;
  std::vector<bool> ignored = std::vector<bool>(finding_kind_count, false);  // by kind
  column_unit unit = column_unit::display;
  bool diff = false;
  bool fix = false;
  bool fixits = false;
  std::vector<std::string> names;
};

// What the run has found so far: whether any manual had a finding, and
// the keywords of every section for --keys.
struct run_state {
  explicit run_state(const request& r) : asked(r) {}
  const request& asked;
  bool found = false;
  keyword_collection keywords;
};

std::string list_line(const std::string& name, bool named, const section_entry& s);
bool repair_open(host& h, output& out, const std::string& name, run_state& run);

// Writes the findings of a manual checked whole.
bool check_text(output& out, const std::string& name, const manual_report& report, run_state& run) {
  for (const finding& f : report.findings) {
    if (run.asked.ignored[static_cast<std::size_t>(f.kind)]) continue;
    run.found = true;
    if (!out.write(format_finding(name, f, run.asked.unit))) return false;
    if (run.asked.fixits && !out.write(format_fixits(name, f))) return false;
  }
  return true;
}

// Reads the open manual and checks it, or only finds its sections for
// --list and --keys, handing each line of output on as it is found; false
// when it could not be read or the output failed.
bool check_open(host& h, output& out, const std::string& name, run_state& run) {
  if (run.asked.diff || run.asked.fix) return repair_open(h, out, name, run);
  read_watch source(h);
  bool written = true;
  check_sinks sinks;
  if (run.asked.chosen == mode::check) {
    sinks.on_finding = [&](finding&& f) {
      if (run.asked.ignored[static_cast<std::size_t>(f.kind)]) return;
      run.found = true;
      written = written && out.write(format_finding(name, f, run.asked.unit));
      if (run.asked.fixits) written = written && out.write(format_fixits(name, f));
    };
  } else if (run.asked.chosen == mode::list) {
    sinks.on_section = [&](section_entry&& s) {
      written = written && out.write(list_line(name, run.asked.names.size() > 1, s));
    };
  } else {
    sinks.on_section = [&](section_entry&& s) { run.keywords.add(s); };
  }
  check_manual(source, key_forms_text, run.asked.chosen != mode::check, sinks);
  h.close_manual();
  if (!written) return false;
  if (source.failed) {
    complain(h, name + ": cannot read it");
    return false;
  }
  return true;
}

// Replaces the file `name` by one that holds `bytes`, with its mode: a new
// file beside it, renamed over it, so that the manual is either the old one
// or the new one whatever happens. False, said on standard error, where it
// could not be.
bool replace_file(host& h, const std::string& name, const std::string& bytes) {
  const std::string temporary = name + ".zelman-check-new";
  std::error_code error;
  const std::filesystem::perms mode = std::filesystem::status(name, error).permissions();
  std::FILE* const file = error ? nullptr : std::fopen(temporary.c_str(), "wb");
  bool written = file != nullptr;
  if (written) {
    written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
  }
  if (written) {
    std::filesystem::permissions(temporary, mode, error);
    // Over the old file: on Windows too, where a plain rename would not.
    if (!error) std::filesystem::rename(temporary, name, error);
  }
  if (!written || error) {
    complain(h, name + ": cannot write it: " +
                    (error ? error.message() : std::string(std::strerror(errno))));
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

// Reads the open manual whole; false, said on standard error, where it
// could not be read.
bool read_whole(host& h, const std::string& name, std::string& text) {
  char block[16 * 1024];
  for (;;) {
    const long got = h.read_manual(block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      h.close_manual();
      complain(h, name + ": cannot read it");
      return false;
    }
    text.append(block, static_cast<std::size_t>(got));
  }
  h.close_manual();
  return true;
}

// For --diff and --fix: reads the open manual, prints its repairs as a
// diff, or makes them and checks what is left; false where it could not be
// read or written.
bool repair_open(host& h, output& out, const std::string& name, run_state& run) {
  std::string text;
  if (!read_whole(h, name, text)) return false;
  const manual_report report = check_manual_text(text, key_forms_text);
  if (run.asked.diff) {
    const std::string diff = repair_diff(name, text, report.findings);
    if (!diff.empty()) run.found = true;
    return out.write(diff);
  }
  if (!has_repair(report.findings)) return check_text(out, name, report, run);
  // The file as named, not one found in another letter case.
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) {
    complain(h, name + ": cannot fix it: it opens only by another name");
    return false;
  }
  const std::string fixed = fixed_text(text, key_forms_text);
  return replace_file(h, name, fixed) &&
         check_text(out, name, check_manual_text(fixed, key_forms_text), run);
}

const char device_text[] = "it is a device, not a manual";

// The system's reason why a manual named on the command line did not
// open, asked again of the exact name, since the host tells only that it
// did not.
std::string why_not_opened(const std::string& name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (error) return error.message();
  if (std::filesystem::is_directory(status)) {
    return std::make_error_code(std::errc::is_a_directory).message();
  }
  if (!std::filesystem::is_regular_file(status)) return device_text;
  errno = 0;
  if (std::FILE* const file = std::fopen(name.c_str(), "rb")) {
    static_cast<void>(std::fclose(file));
    return "it is found only in another letter case, and that name does not open";
  }
  return std::strerror(errno);
}

// Tells, for each place before `end` whose name holds something, why that
// is no manual zelman can use.
void tell_passed_over(host& h, const manual_place* end) {
  for (const manual_place* p = std::begin(manual_places); p != end; ++p) {
    const std::string name = place_name(*p);
    std::error_code error;
    if (std::filesystem::symlink_status(name, error).type() !=
        std::filesystem::file_type::not_found) {
      complain(h, name + ": cannot open it: " + why_not_opened(name));
    }
  }
}

// A column of the table of contents: a TAB in it would make two, and a
// control byte could drive the terminal.
std::string column_text(std::string text) {
  std::replace(text.begin(), text.end(), '\t', ' ');
  return without_control_bytes(text);
}

// Marks in `ignored` the kinds named in `names`, separated by commas; false,
// said on standard error, for a name that is no kind.
bool read_kinds(host& h, const std::string& names, std::vector<bool>& ignored) {
  for (std::size_t at = 0; at <= names.size();) {
    std::size_t end = names.find(',', at);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(at, end - at);
    const finding_kind_info* const kind =
        std::find_if(finding_kinds, finding_kinds + finding_kind_count,
                     [&](const finding_kind_info& k) { return name == k.name; });
    if (kind == finding_kinds + finding_kind_count) {
      complain(h, "unknown kind of finding '" + name + "' for --ignore");
      complain(h, "the kinds are listed in 'man zelman-check'");
      return false;
    }
    ignored[static_cast<std::size_t>(kind->kind)] = true;
    at = end + 1;
  }
  return true;
}

// Reads the options into `r`; returns -1 to go on, or the exit status of a
// run that ends here.
int read_options(int argc, char** argv, host& h, output& out, request& r) {
  bool mode_given = false;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      r.names.push_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h") {
      return out.write(usage_text) && out.flush() ? status_clean : status_trouble;
    } else if (arg == "--version") {
      return out.write(std::string(program) + " " ZELMAN_VERSION "\n") && out.flush()
                 ? status_clean
                 : status_trouble;
    } else if (arg.rfind("--ignore=", 0) == 0) {
      if (!read_kinds(h, arg.substr(9), r.ignored)) return status_trouble;
    } else if (arg == "--diff" || arg == "--fix" || arg == "--fixits") {
      (arg == "--diff" ? r.diff : arg == "--fix" ? r.fix : r.fixits) = true;
    } else if (arg == "--column-unit=display" || arg == "--column-unit=byte") {
      r.unit = arg == "--column-unit=byte" ? column_unit::byte : column_unit::display;
    } else if (arg == "--list" || arg == "--keys") {
      const mode m = arg == "--list" ? mode::list : mode::keys;
      // The same option twice asks for the same thing.
      if (mode_given && m != r.chosen) {
        complain(h, "--list and --keys cannot go together");
        complain(h, "try 'zelman-check --help'");
        return status_trouble;
      }
      r.chosen = m;
      mode_given = true;
    } else {
      complain(h, "unknown option '" + arg + "'");
      complain(h, "try 'zelman-check --help'");
      return status_trouble;
    }
  }
  if ((r.diff || r.fix) && (r.chosen != mode::check || (r.diff && r.fix))) {
    complain(h, "--diff and --fix go alone, without --list, --keys or each other");
    complain(h, "try 'zelman-check --help'");
    return status_trouble;
  }
  return -1;
}

// Checks the manual zelman would use here; false when there is none or it
// cannot be read.
bool check_default_manual(host& h, output& out, const request& r, run_state& run) {
  const manual_place* const place = open_manual_place(h, system_paths.root);
  if (place == nullptr) {
    tell_passed_over(h, std::end(manual_places));
    std::string places;
    for (int p = 0; p < manual_place_count; ++p) {
      places += p == 0 ? "" : p + 1 == manual_place_count ? " and " : ", ";
      places += place_name(manual_places[p]);
    }
    complain(h, "zelman finds no manual here: it looks for " + places + ", in any letter case");
    complain(h, "copy a manual to " + place_name(manual_places[0]) + " to use it here, or to " +
                    place_name(manual_places[2]) + " to use it everywhere" + root_folder_note);
    const std::string example = installed_example_manual();
    if (!example.empty()) complain(h, "the example manual, which documents zelman, is " + example);
    return false;
  }
  const std::string name = place_name(*place);
  if (r.chosen == mode::check) {
    tell_passed_over(h, place);
    complain(h, "checking " + name + ", the manual zelman uses here");
  }
  return check_open(h, out, name, run);
}

// A line of the table of contents, named like grep's when there are
// several manuals.
std::string list_line(const std::string& name, bool named, const section_entry& s) {
  return (named ? name + ":" : "") + section_place(s) + "\t" + column_text(s.keyword_text) + "\t" +
         column_text(s.title) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  system_arguments(argc, argv);
  host& h = system_host();
  output out(h);
  request r;
  const int ended = read_options(argc, argv, h, out, r);
  if (ended >= 0) return ended;

  int status = status_clean;
  run_state run(r);
  if (r.names.empty() && !check_default_manual(h, out, r, run)) {
    out.flush();
    return status_trouble;
  }
  for (const std::string& name : r.names) {
    if (!open_named(h, name)) {
      complain(h, name + ": cannot open it: " +
                      (h.last_open_found_device() ? device_text : why_not_opened(name)));
      status = status_trouble;
    } else if (!check_open(h, out, name, run)) {
      status = status_trouble;
    }
  }
  if (r.chosen == mode::keys) {
    std::string keys;
    for (const std::string& word : run.keywords.sorted())
      keys += without_control_bytes(word) + "\n";
    if (!out.write(keys)) return status_trouble;
  }
  if (!out.flush()) return status_trouble;
  if (run.found && status == status_clean) status = status_found;
  return status;
}
