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
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "golden.h"
#include "temp_dir.h"

namespace {

// A path of the machine that built the tests: under wine its root is
// drive Z:.
std::string native_path(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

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
// backslash. An empty argument, a backslash before a double quote, or a
// blank with a backslash at the end (which would take the closing quote for
// a literal one) has no such form.
std::string quoted(const std::string& arg) {
  const bool blank = arg.find_first_of(" \t") != std::string::npos;
  EXPECT_FALSE(arg.empty() || arg.find("\\\"") != std::string::npos ||
               (blank && arg.back() == '\\'))
      << "no form for [" << arg << "]";
  std::string q;
  for (const char c : arg) {
    if (c == '"') q += '\\';
    q += c;
  }
  return blank ? "\"" + q + "\"" : q;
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
  if (started == 0) {
    outcome.err = "the program did not start: error " + std::to_string(GetLastError());
    return outcome;
  }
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
  outcome.err = readable_stderr(read_file(err_path), "\r\n");
  return outcome;
}

// Whether a case's arguments can stand on a command line: it holds no empty
// argument, and gives a program characters rather than bytes (keys beyond
// ASCII have tests of their own).
bool on_a_command_line(const std::vector<std::string>& args) {
  return std::none_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg.empty() || std::any_of(arg.begin(), arg.end(),
                                      [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  });
}

// True when the drive of `dir` keeps a manual under its root.
bool drive_has_a_manual(const std::string& dir) {
  return std::any_of(std::begin(manual_places), std::end(manual_places),
                     [&](const manual_place& p) {
                       return p.under_root && exists(dir.substr(0, 2) + "\\" + native_path(p.path));
                     });
}

std::string test_name(const ::testing::TestParamInfo<std::string>& param) {
  return case_test_name(param.param);
}

// A golden case (golden.h) with its expected text in CR LF and the places
// in their Windows form, run with standard output to a file and to a pipe.
class golden : public ::testing::TestWithParam<std::string> {};

TEST_P(golden, matches_its_expected_output_in_cr_lf) {
  const golden_case c(native_path(ZELMAN_CASES_DIR) + "\\" + GetParam() + "\\");
  if (!on_a_command_line(c.args)) GTEST_SKIP() << "no command line gives these keys";
  for (const out_to out : {out_to::file, out_to::pipe}) {
    temp_dir dir;
    ASSERT_TRUE(c.install_manual(dir.path(), '\\'));
    if (!c.has_manual && drive_has_a_manual(dir.path())) GTEST_SKIP() << "a manual under the root";
    run_request request;
    request.dir = dir.path();
    request.out = out;
    request.args = c.args;
    request.keys_path = c.keys_path;
    const run_outcome outcome = run_zelman(request);
    const char* to = out == out_to::file ? "to a file" : "to a pipe";
    EXPECT_EQ(outcome.out, with_cr_lf(c.out)) << to;
    EXPECT_EQ(outcome.err, with_cr_lf(places_with_separator(c.err, '\\', true))) << to;
    EXPECT_EQ(static_cast<int>(outcome.status), c.status) << to;
  }
}

INSTANTIATE_TEST_SUITE_P(cases, golden,
                         ::testing::ValuesIn(case_names(native_path(ZELMAN_CASES_DIR))), test_name);

// zelman-check's golden cases, its places and the names given it in their
// Windows form, its text in CR LF.
class check_golden : public ::testing::TestWithParam<std::string> {};

TEST_P(check_golden, matches_its_expected_output_in_cr_lf) {
  const golden_case c(native_path(ZELMAN_CHECK_CASES_DIR) + "\\" + GetParam() + "\\");
  temp_dir dir;
  ASSERT_TRUE(c.install_manual(dir.path(), '\\'));
  if (!c.has_manual && drive_has_a_manual(dir.path())) GTEST_SKIP() << "a manual under the root";
  run_request request;
  request.binary = ZELMAN_CHECK_BINARY;
  request.dir = dir.path();
  request.args = c.has_args ? c.args : std::vector<std::string>{"zelman.txt"};
  for (std::string& arg : request.args)
    arg = places_with_separator(arg, '\\', false);
  const run_outcome outcome = run_zelman(request);
  // A key finds bytes above 7Fh in the forms the host gives it.
  std::string out = c.out;
  replace_all(out, ", or, typed in a UTF-8 locale, the code page 437 characters they are",
              ", as UTF-8, or the characters the console draws them as (in its code page where DOS "
              "had it, else in code page 437)");
  // Anyone may create a folder under the root of a drive.
  std::string err = c.err;
  replace_all(err, " (creating the folder takes root)", "");
  EXPECT_EQ(outcome.out, with_cr_lf(places_with_separator(out, '\\', false)));
  EXPECT_EQ(outcome.err, with_cr_lf(places_with_separator(err, '\\', false)));
  EXPECT_EQ(static_cast<int>(outcome.status), c.status);
}

INSTANTIATE_TEST_SUITE_P(cases, check_golden,
                         ::testing::ValuesIn(case_names(native_path(ZELMAN_CHECK_CASES_DIR))),
                         test_name);

// Named by a full path, a drive before it, as Windows users name files.
TEST(check_example_manual, checks_clean) {
  temp_dir dir;
  run_request request;
  request.binary = ZELMAN_CHECK_BINARY;
  request.dir = dir.path();
  request.args = {native_path(ZELMAN_EXAMPLE_MANUAL)};
  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

// The devices Windows keeps in every directory are named for what they
// are, whether the device opens or not.
TEST(check_devices, are_said_to_be_no_manual) {
  for (const std::string name : {"NUL", "CON", "nul.txt", "COM1", "Sub\\AUX"}) {
    temp_dir dir;
    run_request request;
    request.binary = ZELMAN_CHECK_BINARY;
    request.dir = dir.path();
    request.args = {name};
    const run_outcome outcome = run_zelman(request);
    EXPECT_EQ(outcome.out, "") << name;
    EXPECT_EQ(outcome.err,
              "zelman-check: " + name + ": cannot open it: it is a device, not a manual\r\n")
        << name;
    EXPECT_EQ(outcome.status, 2u) << name;
  }
}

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
    // Each line ends in the system's reason, which is not the rule's to say.
    std::string named;
    for (std::size_t at = 0, end; (end = outcome.err.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      const std::string line = outcome.err.substr(at, end - at);
      named += line.substr(0, line.find(": ", line.find("cannot open it"))) + "\r\n";
    }
    EXPECT_EQ(named, expected) << "[" << c.tail << "]";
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

// A key reaches the program as characters: it finds the manual's text in
// UTF-8 and in the console's code page, which DOS gave its programs; a
// section is still shown once.
TEST(command_line, keys_beyond_ascii_find_utf8_and_code_page_headings) {
  const auto section = [](const std::string& heading) {
    return frame + "\r\n* " + heading + " * title\r\n" + frame + "\r\nbody\r\n";
  };
  // "café" and "─" (C4h in code page 437) both match the first; "ä" (84h)
  // does not find the second byte of "Ä" in UTF-8 (C3 84).
  const std::string shown =
      section("CAF\x82 \xC4") + section("CAF\xC3\xA9") + section("\xE2\x94\x80");
  temp_dir dir;
  write_file(dir.file("zelman.txt"),
             shown + section("CAF\xE9") + section("\xC3\x84RGER"));  // Latin-1: not found
  run_request request;
  request.dir = dir.path();
  request.args = {"caf\xC3\xA9", "\xE2\x94\x80", "\xC3\xA4"};
  const run_outcome outcome = run_zelman(request);
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_EQ(outcome.out, shown);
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
  EXPECT_EQ(outcome.err, prompts(14, "\r\n"));  // NUL as standard input: every prompt goes on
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
