// A program's arguments as main receives them, built from strings, for the
// tests that run the program's code or start the program.
#ifndef ZELMAN_TESTS_ARGUMENT_VECTOR_H_
#define ZELMAN_TESTS_ARGUMENT_VECTOR_H_

#include <string>
#include <utility>
#include <vector>

class argument_vector {
 public:
  // `name`, then each of `args`; argv() ends in a null pointer.
  explicit argument_vector(std::vector<std::string> args, std::string name = "zelman")
      : strings_(std::move(args)) {
    strings_.insert(strings_.begin(), std::move(name));
    for (std::string& s : strings_)
      pointers_.push_back(&s[0]);
    pointers_.push_back(nullptr);
  }
  argument_vector(const argument_vector&) = delete;
  argument_vector& operator=(const argument_vector&) = delete;

  int argc() const { return static_cast<int>(strings_.size()); }
  // Writable, as main's are: the lookup upper-cases its keys in place.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

#endif  // ZELMAN_TESTS_ARGUMENT_VECTOR_H_
