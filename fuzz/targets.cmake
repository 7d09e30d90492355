# The fuzz targets, each with the longest input its fuzzer makes, and the code they share. The
# fuzz build (fuzz/CMakeLists.txt) builds them for libFuzzer and writes the list for fuzz/run;
# the tests (tests/CMakeLists.txt) replay their committed seeds.
set(fuzz_targets keys_and_answer whole_program)
set(fuzz_max_len_keys_and_answer 2048)
set(fuzz_max_len_whole_program 1024)
set(fuzz_support_sources fuzz_terminal.cpp job_checker.cpp screen_check.cpp sheet_streams.cpp)
list(TRANSFORM fuzz_support_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
