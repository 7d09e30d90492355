// Runs a fuzz target's entry point once on each seed file, without libFuzzer, so that the
// committed seeds, a seed that once crashed among them, are tried by every test run, with any
// compiler. A broken check aborts, as under the fuzzer.
//
//   <target>_seeds <file or directory>...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> seedsIn(const fs::path& place) {
  std::vector<fs::path> seeds;
  std::error_code error;
  if (fs::is_directory(place, error)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(place, error)) {
      if (entry.is_regular_file()) seeds.push_back(entry.path());
    }
  } else if (fs::is_regular_file(place, error)) {
    seeds.push_back(place);
  }
  std::sort(seeds.begin(), seeds.end());
  return seeds;
}

bool replay(const fs::path& seed) {
  std::ifstream file(seed, std::ios::binary);
  if (!file) return false;
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "seed %s (%zu bytes)\n", seed.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& seed : seedsIn(argv[i])) {
      if (!replay(seed)) {
        std::fprintf(stderr, "cannot read seed %s\n", seed.c_str());
        return 1;
      }
      ++replayed;
    }
  }
  // A wrong path must not pass for a clean run.
  if (replayed == 0) {
    std::fprintf(stderr, "no seeds found\n");
    return 1;
  }
  std::fprintf(stderr, "%zu seeds replayed\n", replayed);
  return 0;
}
