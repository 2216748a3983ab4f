// End-to-end tests of zelman.exe: the golden cases with the line ends of
// DOS text, standard output to a file, a pipe and NUL, failing writes, and
// the places under the root of a private drive.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "manual_places.h"
#include "win32_files.h"

namespace {

const std::string prompt = "<Press a key to continue, or q to quit>";
const std::string eraser = std::string(39, '\b') + std::string(39, ' ') + std::string(39, '\b');

// A path of the machine that built the tests: under wine its root is
// drive Z:.
std::string native_path(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string with_cr_lf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// Standard error with each prompt and its eraser as "[prompt]" and a line
// end, as the golden files write it.
std::string readable_stderr(std::string err) {
  replace_all(err, prompt + eraser, "[prompt]\r\n");
  return err;
}

std::string read_file(const std::string& path) {
  std::string text;
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0 && got != 0)
    text.append(buffer, got);
  CloseHandle(file);
  return text;
}

bool exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void write_file(const std::string& path, const std::string& text) {
  ASSERT_TRUE(write_whole_file(path, text)) << path;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
    lines.push_back(text.substr(begin, end - begin));
  return lines;
}

// A directory of its own for a run, removed with everything in it.
class temp_dir {
 public:
  explicit temp_dir(std::string parent = "") {
    static int count = 0;
    if (parent.empty()) {
      char temp[MAX_PATH];
      GetTempPathA(sizeof temp, temp);
      parent = temp;
    }
    if (parent.back() != '\\') parent += '\\';
    path_ = parent + "zelman-e2e-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++count);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~temp_dir() { remove_tree(path_); }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// Where standard output goes.
enum class out_to { file, pipe, nul, read_only_file, closed_pipe };

struct run_request {
  std::string binary = ZELMAN_BINARY;
  std::string dir;
  std::vector<std::string> args;
  // When set, the command line after the program's name as it stands,
  // rather than `args`.
  bool whole_tail = false;
  std::string tail;
  std::string keys_path;  // empty: NUL
  out_to out = out_to::file;
};

struct run_outcome {
  DWORD status = 9999;
  std::string out;
  std::string err;
  std::vector<DWORD> out_reads;  // the size of each read from the pipe
};

// One argument on a command line, written so that the program's rule gives
// it back: quoted where it holds a blank, each double quote after a
// backslash. An empty argument, or a backslash before a double quote, has
// no such form.
std::string quoted(const std::string& arg) {
  EXPECT_FALSE(arg.empty() || arg.find("\\\"") != std::string::npos)
      << "no form for [" << arg << "]";
  std::string q;
  for (const char c : arg) {
    if (c == '"') q += '\\';
    q += c;
  }
  return arg.find_first_of(" \t") == std::string::npos ? q : "\"" + q + "\"";
}

// UTF-8 text as UTF-16, zero-terminated.
std::vector<wchar_t> wide(const std::string& text) {
  std::vector<wchar_t> units(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    units.data(), static_cast<int>(units.size()));
  units.resize(static_cast<std::size_t>(std::max(n, 0)) + 1);
  return units;
}

HANDLE inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

HANDLE open_for_run(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

run_outcome run_zelman(const run_request& request) {
  run_outcome outcome;
  const std::string out_path = request.dir + "\\stdout";
  const std::string err_path = request.dir + "\\stderr";
  const HANDLE in = open_for_run(request.keys_path.empty() ? "NUL" : request.keys_path,
                                 GENERIC_READ, OPEN_EXISTING);
  const HANDLE err = open_for_run(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE out = INVALID_HANDLE_VALUE;
  HANDLE pipe_read = INVALID_HANDLE_VALUE;
  switch (request.out) {
    case out_to::file:
      out = open_for_run(out_path, GENERIC_WRITE, CREATE_ALWAYS);
      break;
    case out_to::nul:
      out = open_for_run("NUL", GENERIC_WRITE, OPEN_EXISTING);
      break;
    case out_to::read_only_file:
      write_file(out_path, "");
      out = open_for_run(out_path, GENERIC_READ, OPEN_EXISTING);
      break;
    case out_to::pipe:
    case out_to::closed_pipe:
      CreatePipe(&pipe_read, &out, nullptr, 0);
      inheritable(out);
      if (request.out == out_to::closed_pipe) {
        CloseHandle(pipe_read);
        pipe_read = INVALID_HANDLE_VALUE;
      }
      break;
  }

  std::string command = "\"" + native_path(request.binary) + "\"";
  if (request.whole_tail) {
    command += request.tail;
  } else {
    for (const std::string& arg : request.args)
      command += " " + quoted(arg);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  // The command line in UTF-16, as a user's keys reach a program.
  std::vector<wchar_t> line = wide(command);
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      wide(request.dir).data(), &startup, &process);
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (started == 0) return outcome;
  if (pipe_read != INVALID_HANDLE_VALUE) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe_read, buffer, sizeof buffer, &got, nullptr) != 0 && got != 0) {
      outcome.out.append(buffer, got);
      outcome.out_reads.push_back(got);
    }
    CloseHandle(pipe_read);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &outcome.status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  if (request.out == out_to::file) outcome.out = read_file(out_path);
  outcome.err = readable_stderr(read_file(err_path));
  return outcome;
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA entry;
  const HANDLE find = FindFirstFileA((native_path(ZELMAN_CASES_DIR) + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (entry.cFileName[0] != '.') names.emplace_back(entry.cFileName);
  } while (FindNextFileA(find, &entry) != 0);
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// The golden files hold the POSIX forms of the places, each on a line.
std::string windows_places(std::string err) {
  for (const manual_place& place : manual_places) {
    char posix[shown_place_size];
    char windows[shown_place_size];
    show_place(place, '/', true, posix);
    show_place(place, '\\', true, windows);
    replace_all(err, "\n" + std::string(posix) + "\n", "\n" + std::string(windows) + "\n");
  }
  return err;
}

// A golden case (see CONTRIBUTING.md) with its expected text in CR LF, run
// with standard output to a file and to a pipe.
class golden : public ::testing::TestWithParam<std::string> {};

TEST_P(golden, matches_its_expected_output_in_cr_lf) {
  const std::string cases = native_path(ZELMAN_CASES_DIR) + "\\" + GetParam() + "\\";
  const std::string expected_out = with_cr_lf(read_file(cases + "stdout"));
  const std::string expected_err = with_cr_lf(windows_places(read_file(cases + "stderr")));
  const std::string expected_status = read_file(cases + "status");
  std::vector<std::string> args;
  if (exists(cases + "args")) args = lines_of(read_file(cases + "args"));
  // A command line holds no empty argument, and gives a program characters
  // rather than bytes: keys beyond ASCII have tests of their own.
  for (const std::string& arg : args) {
    if (arg.empty()) GTEST_SKIP() << "a command line holds no empty argument";
    for (const char c : arg) {
      if (static_cast<unsigned char>(c) > 0x7F) GTEST_SKIP() << "a key beyond ASCII";
    }
  }
  for (const out_to out : {out_to::file, out_to::pipe}) {
    temp_dir dir;
    run_request request;
    request.dir = dir.path();
    request.out = out;
    request.args = args;
    if (exists(cases + "manual")) {
      std::string name = "zelman.txt";
      if (exists(cases + "manual_name")) name = lines_of(read_file(cases + "manual_name")).at(0);
      write_file(dir.file(name), read_file(cases + "manual"));
    }
    if (exists(cases + "keys")) request.keys_path = cases + "keys";
    const run_outcome outcome = run_zelman(request);
    const char* to = out == out_to::file ? "to a file" : "to a pipe";
    EXPECT_EQ(outcome.out, expected_out) << to;
    EXPECT_EQ(outcome.err, expected_err) << to;
    EXPECT_EQ(std::to_string(outcome.status) + "\n", expected_status) << to;
  }
}

INSTANTIATE_TEST_SUITE_P(cases, golden, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The command line after the program's name, split by the program's rule
// (the unit tests hold the rule's table): zelman-check names each argument
// it cannot open, in order.
TEST(command_line, is_split_by_the_program_rule) {
  struct tail_case {
    const char* tail;
    std::vector<std::string> args;
  };
  const tail_case cases[] = {
      {" \"\" open", {"open"}},
      {" a\"b c\"d", {"a", "b c", "d"}},
      {" \"open\"close", {"open", "close"}},
      {" a\"\"b", {"a", "b"}},
      {" \\\\\"x", {"\\\"x"}},
      {" \"a\\\"b\"", {"a\"b"}},
      {" \"open close\"", {"open close"}},
      {" *", {"*"}},
      {" \ta\t b ", {"a", "b"}},
      // The program's name ends at its closing quote.
      {"open", {"open"}},
  };
  for (const tail_case& c : cases) {
    temp_dir dir;
    write_file(dir.file("other.txt"), "not named");
    run_request request;
    request.binary = ZELMAN_CHECK_BINARY;
    request.dir = dir.path();
    request.whole_tail = true;
    request.tail = c.tail;
    std::string expected;
    for (const std::string& arg : c.args)
      expected += "zelman-check: " + arg + ": cannot open it\r\n";
    const run_outcome outcome = run_zelman(request);
    EXPECT_EQ(outcome.err, expected) << "[" << c.tail << "]";
    EXPECT_EQ(outcome.status, 2u) << "[" << c.tail << "]";
  }
}

TEST(command_line, empty_quotes_are_no_key) {
  temp_dir dir;
  run_request request;
  request.dir = dir.path();
  request.whole_tail = true;
  request.tail = " \"\"";
  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(outcome.err, "You must enter a search key.\r\n[prompt]\r\n");
  EXPECT_EQ(outcome.status, 1u);
}

const std::string frame(40, '*');

// A key reaches the program as characters: it finds the manual's text in
// UTF-8 and in the console's code page, which DOS gave its programs; a
// section is still shown once.
TEST(command_line, keys_beyond_ascii_find_utf8_and_code_page_headings) {
  const auto section = [](const std::string& heading) {
    return frame + "\r\n* " + heading + " * title\r\n" + frame + "\r\nbody\r\n";
  };
  // "café" and "─" (C4h in code page 437) both match the first.
  const std::string shown =
      section("CAF\x82 \xC4") + section("CAF\xC3\xA9") + section("\xE2\x94\x80");
  temp_dir dir;
  write_file(dir.file("zelman.txt"), shown + section("CAF\xE9"));  // Latin-1: not found
  run_request request;
  request.dir = dir.path();
  request.args = {"caf\xC3\xA9", "\xE2\x94\x80"};
  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_EQ(outcome.out, shown);
}

// 40 sections of 8 lines: 320 lines, 13 page pauses and the last prompt.
std::string sample_manual() {
  std::string m = "Preface.\r\n";
  for (int n = 0; n < 40; ++n) {
    m += frame + "\r\n* TOPIC" + std::to_string(n) + " * Topic " + std::to_string(n) + "\r\n" +
         frame + "\r\n";
    for (int line = 0; line < 5; ++line)
      m += "Text of topic " + std::to_string(n) + ".\r\n";
  }
  return m;
}

std::string prompts(int count) {
  std::string text;
  for (int n = 0; n < count; ++n)
    text += "[prompt]\r\n";
  return text;
}

struct fixture_run {
  temp_dir dir;
  run_request request;
  explicit fixture_run(const std::string& manual) {
    write_file(dir.file("zelman.txt"), manual);
    request.dir = dir.path();
    request.args = {"topic"};
  }
};

TEST(output, pipe_gets_whole_blocks_of_512_bytes) {
  fixture_run r(sample_manual());
  r.request.out = out_to::pipe;
  const run_outcome outcome = run_zelman(r.request);
  EXPECT_EQ(outcome.status, 0u);
  ASSERT_EQ(lines_of(outcome.out).size(), 320u);
  // However the reads gather the writes, only the last block is short.
  ASSERT_FALSE(outcome.out_reads.empty());
  for (std::size_t i = 0; i + 1 < outcome.out_reads.size(); ++i)
    EXPECT_EQ(outcome.out_reads[i] % 512, 0u) << "read " << i;
}

TEST(output, nul_takes_everything_and_the_prompts_still_show) {
  fixture_run r(sample_manual());
  r.request.out = out_to::nul;
  const run_outcome outcome = run_zelman(r.request);
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_EQ(outcome.err, prompts(14));  // NUL as standard input: every prompt goes on
}

TEST(faults, write_that_fails_is_reported_with_the_system_reason) {
  fixture_run r(sample_manual());
  r.request.out = out_to::read_only_file;
  const run_outcome outcome = run_zelman(r.request);
  EXPECT_EQ(outcome.status, 1u);
  // The reason in the system's words ("Access denied" under wine, "Access
  // is denied" on Windows), on one line, without its full stop.
  EXPECT_EQ(outcome.err.substr(0, 27), "Cannot write output: Access");
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 11) << outcome.err;
  EXPECT_EQ(outcome.err.substr(outcome.err.size() - 13), "d\r\n[prompt]\r\n") << outcome.err;
}

TEST(faults, pipe_closed_by_its_reader_is_reported) {
  fixture_run r(sample_manual());
  r.request.out = out_to::closed_pipe;
  const run_outcome outcome = run_zelman(r.request);
  EXPECT_EQ(outcome.status, 1u);
  EXPECT_EQ(outcome.err.substr(0, 21), "Cannot write output: ");
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 11) << outcome.err;  // one line
}

// The places under the root, on a drive whose root is private to the
// tests; the run stands in a directory of it.
TEST(places, are_tried_in_order_from_the_root_of_the_current_drive) {
  const char* drive = std::getenv("ZELMAN_TEST_DRIVE");
  if (drive == nullptr) GTEST_SKIP() << "no private drive (ZELMAN_TEST_DRIVE) to put a root on";
  const std::string root = std::string(drive) + "\\";
  temp_dir cwd(root);
  run_request request;
  request.dir = cwd.path();
  request.args = {"topic"};

  const run_outcome none = run_zelman(request);
  EXPECT_EQ(none.status, 1u);
  EXPECT_EQ(none.err,
            "Cannot find Lumo manual at any of\r\n\r\n.\\ZELMAN.TXT\r\n\\ZELMAN.TXT\r\n"
            "\\ZEL\\ZELMAN.TXT\r\n\\ZELSRC\\ZELMAN.TXT\r\n[prompt]\r\n");

  // From the last place to the first, each manual put in place is the one
  // shown; the names are in upper case, as DOS wrote them.
  const std::vector<std::string> places = {
      root + "ZELSRC\\ZELMAN.TXT",
      root + "ZEL\\ZELMAN.TXT",
      root + "ZELMAN.TXT",
      cwd.file("ZELMAN.TXT"),
  };
  CreateDirectoryA((root + "ZELSRC").c_str(), nullptr);
  CreateDirectoryA((root + "ZEL").c_str(), nullptr);
  for (const std::string& place : places) {
    write_file(place, frame + "\r\n* TOPIC * " + place + "\r\n" + frame + "\r\n");
    const run_outcome outcome = run_zelman(request);
    EXPECT_EQ(outcome.status, 0u) << place;
    EXPECT_NE(outcome.out.find("* TOPIC * " + place + "\r\n"), std::string::npos) << outcome.out;
  }
  for (std::size_t i = 0; i < 3; ++i)
    DeleteFileA(places[i].c_str());
  RemoveDirectoryA((root + "ZEL").c_str());
  RemoveDirectoryA((root + "ZELSRC").c_str());
}

}  // namespace
