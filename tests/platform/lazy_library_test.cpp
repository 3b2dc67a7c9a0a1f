#include "platform/lazy_library.hpp"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(LazyLibraryDeathTest, AFunctionTheLibraryLacksStopsTheProgramSayingWhich) {
    platform::LazyLibrary maths("libm.so.6", "libc6");
    EXPECT_DEATH(maths.function("alibi_no_such_function"), "libm.so.6 has no function alibi_no_such_function");
}

}  // namespace
