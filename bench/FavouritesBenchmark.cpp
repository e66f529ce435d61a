// The favourites files: reading and writing files of many lines, binary
// bytes, and text full of characters Windows-1251 cannot hold. The fitted
// complexity shows whether the time grows linearly with the size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "favourites/Cp1251Text.h"
#include "favourites/FavouritesFile.h"

namespace {

namespace fs = std::filesystem;

// A directory of its own for the benchmark run, removed at the end.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "favourites-bench-XXXXXX").string();
    // mkdtemp fills in the X's within the string itself, so path_ takes the finished name, and
    // stays empty if no directory could be made.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchDir() {
    if (!path_.empty()) fs::remove_all(path_);
  }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

const BenchDir& Dir() {
  // Made at the first call, not when the benchmarks are registered; all of them share it, and its
  // destructor removes it at normal exit.
  static BenchDir dir;
  return dir;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete before any
  // timed read starts.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void ReadLines(benchmark::State& state) {
  const std::string path = Dir().File("form.sdd");
  std::string text;
  // 15 bytes a line, three of them Cyrillic letters in Windows-1251: 1000 lines make 15 000 bytes.
  for (int64_t i = 0; i < state.range(0); ++i) text += "sin(x)+\xEA\xEE\xF1(x)\r\n";
  WriteBytes(path, text);
  for (auto _ : state) benchmark::DoNotOptimize(tracelon::ReadFavouritesFile(path));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(ReadLines)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

void ReadBinary(benchmark::State& state) {
  const std::string path = Dir().File("form1.sdd");
  std::string bytes;
  // 7919 and 255 share no factor, so the bytes run through all values 1 to 255 before repeating
  // (1, 15, 29, ...) and are never zero. The product passes 32 bits at the largest size, hence the
  // 64-bit index.
  for (int64_t i = 0; i < state.range(0); ++i) bytes += static_cast<char>(1 + (i * 7919) % 255);
  WriteBytes(path, bytes);
  for (auto _ : state) benchmark::DoNotOptimize(tracelon::ReadFavouritesFile(path));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadBinary)->RangeMultiplier(10)->Range(10000, 10000000)->Complexity(benchmark::oN);

void WriteLines(benchmark::State& state) {
  const std::string path = Dir().File("comm.sdd");
  std::vector<std::string> items(static_cast<std::size_t>(state.range(0)), "комментарий");
  for (auto _ : state) tracelon::WriteFavouritesFile(path, items);
  // N counts entries, not bytes; each is 11 letters, 22 bytes in UTF-8.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(WriteLines)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

void EncodeUnencodable(benchmark::State& state) {
  std::string text;
  // Windows-1251 has the first character but not the second, so encodable and unencodable ones
  // alternate; N counts these pairs, 5 bytes each in UTF-8.
  for (int64_t i = 0; i < state.range(0); ++i) text += "Я中";
  for (auto _ : state) benchmark::DoNotOptimize(tracelon::Utf8ToCp1251(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(EncodeUnencodable)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
