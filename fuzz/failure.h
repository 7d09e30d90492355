#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace parchmentwardenry::fuzzing {

// A broken rule: says which and aborts, so that the fuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace parchmentwardenry::fuzzing
