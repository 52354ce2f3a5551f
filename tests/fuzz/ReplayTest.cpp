// Replays the committed inputs of one harness (its seed corpus and the
// inputs that once broke an invariant) through the harness's entry point, in
// the ordinary test build: an input that breaks an invariant again aborts
// with the invariant's name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include FUZZ_HARNESS_HEADER

namespace {

std::vector<std::filesystem::path> Inputs() {
    std::vector<std::filesystem::path> files;
    for (const char* folder : {FUZZ_CORPUS_DIR, FUZZ_REGRESSION_DIR}) {
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzReplay, EveryCommittedInputKeepsTheInvariants) {
    const std::vector<std::filesystem::path> files = Inputs();
    ASSERT_FALSE(files.empty()) << "no inputs in " << FUZZ_CORPUS_DIR;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        // Named before the run: an invariant that breaks aborts the program.
        std::fprintf(stderr, "replaying %s\n", file.string().c_str());
        std::ifstream stream(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(0, FUZZ_HARNESS_ENTRY(bytes.data(), bytes.size()));
    }
}

}  // namespace
