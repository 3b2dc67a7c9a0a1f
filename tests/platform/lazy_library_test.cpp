#include "platform/lazy_library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(LazyLibrary, AMissingLibraryIsToldByFileAndPackageEveryTime) {
    platform::LazyLibrary missing("libalibi-not-installed.so.7", "alibi-not-a-package");
    const std::string first = missing.open_error();
    EXPECT_NE(first.find("libalibi-not-installed.so.7"), std::string::npos) << first;
    EXPECT_NE(first.find("alibi-not-a-package"), std::string::npos) << first;
    EXPECT_EQ(missing.open_error(), first);
}

TEST(LazyLibrary, AnInstalledLibraryOpensAndGivesItsFunctions) {
    platform::LazyLibrary maths("libm.so.6", "libc6");
    EXPECT_EQ(maths.open_error(), "");
    const auto cosine = reinterpret_cast<double (*)(double)>(maths.function("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.5), std::cos(0.5));
}

// Another library under the name, or an older version, opens but lacks a function the game
// calls: that is told at the start in plain words, not found when the function is first called.
TEST(LazyLibrary, ALibraryLackingANeededFunctionIsRefusedWhenOpened) {
    platform::LazyLibrary maths("libm.so.6", "libc6 (>= 9)");
    maths.needs("cos");
    maths.needs("alibi_no_such_function");
    const std::string why = maths.open_error();
    EXPECT_NE(why.find("has no function alibi_no_such_function"), std::string::npos) << why;
    EXPECT_NE(why.find("libc6 (>= 9)"), std::string::npos) << why;
    EXPECT_EQ(maths.open_error(), why);
}

TEST(LazyLibraryDeathTest, AFunctionTheLibraryLacksStopsTheProgramSayingWhich) {
    platform::LazyLibrary maths("libm.so.6", "libc6");
    EXPECT_DEATH(maths.function("alibi_no_such_function"), "libm.so.6 has no function alibi_no_such_function");
}

}  // namespace

namespace {

// The window's threads (sound, the build thread, the main thread) may each make the first call.
TEST(LazyLibraryThreaded, ThreadsCallingAtOnceOpenItOnceAndAllGetTheFunction) {
    platform::LazyLibrary maths("libm.so.6", "libc6");
    std::vector<std::thread> threads;
    std::vector<void*> found(8, nullptr);
    for (size_t i = 0; i < found.size(); ++i)
        threads.emplace_back([&maths, &found, i] { found[i] = maths.function("sqrt"); });
    for (std::thread& t : threads) t.join();
    for (void* address : found) EXPECT_EQ(address, found.front());
    EXPECT_NE(found.front(), nullptr);
    EXPECT_EQ(maths.open_error(), "");
}

}  // namespace
