// Collects what the code under test writes to std::cerr while the object lives.
#ifndef TESTS_STANDINS_CLIENT_WRAPPER_CAPTURED_STDERR_H_
#define TESTS_STANDINS_CLIENT_WRAPPER_CAPTURED_STDERR_H_

#include <iostream>
#include <sstream>
#include <string>

namespace testing_support {

class CapturedStderr {
 public:
  CapturedStderr() : previous(std::cerr.rdbuf(buffer.rdbuf())) {}
  ~CapturedStderr() { std::cerr.rdbuf(previous); }

  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Everything written so far.
  std::string text() const { return buffer.str(); }

 private:
  std::ostringstream buffer;
  std::streambuf* previous;
};

}  // namespace testing_support

#endif  // TESTS_STANDINS_CLIENT_WRAPPER_CAPTURED_STDERR_H_
