#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "ScratchDirectory.h"
#include "WorkingFolder.h"

namespace {

// The folder the trainer was started in was deleted while it ran.
TEST(WorkingFolder, FolderThatIsGoneIsTheCurrentOne) {
    tiklar::testing::ScratchDirectory scratch;
    std::filesystem::create_directory("gone");
    ASSERT_EQ(::chdir("gone"), 0);
    ASSERT_EQ(::rmdir("../gone"), 0);
    EXPECT_EQ(tiklar::InWorkingFolder().toStdString(), "в текущей папке");
}

} // namespace
