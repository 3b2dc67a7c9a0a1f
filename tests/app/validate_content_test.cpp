#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/cli.hpp"
#include "content/catalogue.hpp"
#include "content/scene_constants.hpp"

namespace {

// A folder of its own for the files one test writes, removed afterwards.
class ValidateContent : public testing::Test {
protected:
    std::filesystem::path dir_;

    void SetUp() override {
        dir_ =
            std::filesystem::path(testing::TempDir()) /
            ("alibi_validate_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    static Run run(const std::optional<std::string>& file) {
        std::ostringstream out, err;
        int status = app::validate_content(file, out, err);
        return {status, out.str(), err.str()};
    }
};

TEST_F(ValidateContent, ShippedCatalogueAndACleanFileAreOk) {
    // One level per crime scene.
    const std::string kShippedOk = "ok: " + std::to_string(content::kCrimeScenes) + " levels\n";
    Run shipped = run(std::nullopt);
    EXPECT_EQ(shipped.status, 0);
    EXPECT_EQ(shipped.out, kShippedOk);
    EXPECT_EQ(shipped.err, "");

    Run file = run(write("levels.json", std::string(content::shipped_catalogue_text())));
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.out, kShippedOk);
}

TEST_F(ValidateContent, ProblemsArePrintedOnePerLineWithTheirLocation) {
    Run broken = run(write("broken.json", R"({"levelInfos":[],"extra":1})"));
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out,
              "/extra: is not a key of the catalogue; the game ignores it\n"
              "/levelInfos: has 0 levels but there are " +
                  std::to_string(content::kCrimeScenes) + " crime scenes, each playing its own level\n");

    Run garbage = run(write("garbage.json", "levels?"));
    EXPECT_EQ(garbage.status, 1);
    EXPECT_EQ(garbage.out.rfind("document: not valid JSON at line 1, column 1", 0), 0u) << garbage.out;
    EXPECT_EQ(std::count(garbage.out.begin(), garbage.out.end(), '\n'), 1);

    // A NUL byte does not end the document: what follows it makes the file bad.
    Run after_nul = run(write("nul.json", std::string(content::shipped_catalogue_text()) + '\0' + "junk"));
    EXPECT_EQ(after_nul.status, 1);
    EXPECT_NE(after_nul.out.find("a NUL byte is not allowed"), std::string::npos) << after_nul.out;
}

// A catalogue sound in shape is also a set of mysteries: moving the guilty
// flag to someone the truthful answers do not single out is reported there.
TEST_F(ValidateContent, AGuiltyFlagTheAnswersDoNotBearOutIsReported) {
    LevelData catalogue = content::shipped_catalogue();
    auto& people = catalogue.levelInfos[0].peoplesQuestion;
    size_t guilty = 0;
    while (!people[guilty].dornavel) ++guilty;
    const size_t other = (guilty + 1) % people.size();
    people[guilty].dornavel = false;
    people[other].dornavel = true;
    Run r = run(write("moved.json", to_json_text(catalogue)));
    EXPECT_EQ(r.status, 1);
    const std::string flag = "/levelInfos/0/peoplesQuestion/";
    EXPECT_NE(
        r.out.find(flag + std::to_string(other) + "/dornavel: is true but the truthful answers single out "),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(flag + std::to_string(guilty) + "/dornavel: is false"), std::string::npos) << r.out;
}

// Refused without reading it all: a device never ends, a pipe may never be written, and a file
// far larger than any catalogue is a mistake.
TEST_F(ValidateContent, AFileThatCannotBeReadIsExitTwo) {
    const std::string pipe = (dir_ / "pipe.json").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = (dir_ / "huge.json").string();
    std::filesystem::resize_file(write("huge.json", ""), (16 << 20) + 1);  // sparse: costs no disk
    const struct {
        std::string path, why;
    } cases[] = {
        {(dir_ / "absent.json").string(), "No such file or directory"},
        {dir_.string(), "it is a folder"},
        {"/dev/zero", "it is not a regular file"},
        {pipe, "it is not a regular file"},
        {huge, "it is larger than 16 MiB"},
    };
    for (const auto& c : cases) {
        Run r = run(c.path);
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_EQ(r.out, "") << c.path;
        EXPECT_NE(r.err.find("cannot read the level catalogue " + c.path + ": " + c.why), std::string::npos)
            << r.err;
    }
    // Exactly at the limit the file is read and checked.
    std::filesystem::resize_file(huge, 16 << 20);
    EXPECT_EQ(run(huge).status, 1);
}

}  // namespace
