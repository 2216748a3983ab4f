// Tests of taking a command tail apart by the program's own rule.
#include "command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& tail) {
  std::vector<char> text(tail.begin(), tail.end());
  text.push_back('\0');
  std::vector<char*> args(tail.size() + 1);
  const std::size_t count = split_command_tail(text.data(), args.data(), args.size());
  return std::vector<std::string>(args.begin(), args.begin() + static_cast<long>(count));
}

struct tail_case {
  const char* tail;
  std::vector<std::string> args;
};

TEST(command_tail, splits_by_the_rule) {
  const tail_case cases[] = {
      {"open close", {"open", "close"}},
      {"\"\"", {}},
      {"\"\" open", {"open"}},
      {"a\"b c\"d", {"a", "b c", "d"}},
      {"\"open\"close", {"open", "close"}},
      {"a\"\"b", {"a", "b"}},
      {"\\\\\"x", {"\\\"x"}},
      {"\"a\\\"b\"", {"a\"b"}},
      // The C runtime of Microsoft's compilers reads this as a b and a backslash.
      {"\"a b\\\\\"", {"a b\\\""}},
      {"\"open close\"", {"open close"}},
      {"*", {"*"}},
      {"*.txt ?", {"*.txt", "?"}},
      // Tabs are blanks too, and belong to a quoted stretch.
      {"a\tb", {"a", "b"}},
      {"\"a\tb\"", {"a\tb"}},
      // A quote left open runs to the end.
      {"\"open close", {"open close"}},
      {"a \"b", {"a", "b"}},
      {"\"", {}},
      {"open \"", {"open"}},
      // A backslash anywhere else is itself.
      {"a\\b", {"a\\b"}},
      {"a\\\\b c\\", {"a\\\\b", "c\\"}},
      {"\\\"", {"\""}},
      {"\"\\\"\"", {"\""}},
      // Runs of blanks are one separator; none at either end makes an argument.
      {"  open \t close \t", {"open", "close"}},
      {" \t  ", {}},
      {"", {}},
  };
  for (const tail_case& c : cases)
    EXPECT_EQ(split(c.tail), c.args) << "[" << c.tail << "]";
}

TEST(command_tail, counts_arguments_beyond_the_room) {
  char text[] = "one two three";
  char* args[2] = {nullptr, nullptr};
  EXPECT_EQ(split_command_tail(text, args, 2), 3u);
  EXPECT_STREQ(args[0], "one");
  EXPECT_STREQ(args[1], "two");
}

}  // namespace
