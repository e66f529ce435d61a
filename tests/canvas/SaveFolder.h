// What the tests of the saves share: a fresh folder for each test with an
// old file in it, and the bytes and names read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tracelon {

class SaveFolderTest : public ::testing::Test {
 protected:
  static constexpr const char* OldBytes = "the old bytes";

  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tracelon-save-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    old = (dir / "old.png").string();
    std::ofstream(old) << OldBytes;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in `folder`, so that no stray file goes unnoticed.
  static std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs `save` in a child process that may write no file beyond 4 KB (the
  // superuser neither), as on a full disk; `save` returns whether what it
  // checks holds, which the child reports by its exit status.
  template <typename Save>
  static void UnderAFileSizeLimit(Save&& save) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto limited = [&save] {
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, SIG_IGN);
      std::_Exit(save() ? 0 : 1);
    };
    EXPECT_EXIT(limited(), ::testing::ExitedWithCode(0), "");
  }

  std::filesystem::path dir;
  std::string old;  // holds OldBytes
};

}  // namespace tracelon
