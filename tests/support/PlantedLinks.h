#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "HostilePlaces.h"

namespace tiklar::testing {

// A link at a file's own name, made by someone, found by a run of the writer
// as some user in some kind of folder. The writer follows it only where nobody
// else could have made or changed it: a link of the running user's own (or
// root's) in a folder no one else may write. Elsewhere it is refused, and the
// file it points to (a file of the running user's own, in a folder of theirs)
// keeps its bytes.
enum class LinkFolder { Private, SharedSticky, Shared };
enum class Planter { TheRunner, AnotherUser, Root };

struct PlantedLink {
    uid_t runner;
    Planter planter;
    LinkFolder folder;
    std::string Name() const {
        static const char* const folders[] = {"a private folder", "a shared sticky folder",
                                              "a shared folder"};
        static const char* const planters[] = {"the runner", "another user", "root"};
        return std::string("planted by ") + planters[static_cast<int>(planter)] + " in " +
               folders[static_cast<int>(folder)] + ", run by " +
               (runner == 0 ? "root" : "uid " + std::to_string(runner));
    }
    uid_t PlanterUid() const {
        switch (planter) {
        case Planter::TheRunner:
            return runner;
        case Planter::AnotherUser:
            return kNobody - 1;
        case Planter::Root:
            return 0;
        }
        return runner;
    }
    bool Followed() const {
        return folder == LinkFolder::Private && (PlanterUid() == runner || PlanterUid() == 0);
    }
};

// Every case this machine can make: as root all of them (the runner a student,
// nobody, or root; another user a uid of its own); as anyone else only the
// runner's own links, whose folder kinds still differ. What cannot be made is
// said once on the standard output.
inline std::vector<PlantedLink> PlantedLinksToTry() {
    std::vector<PlantedLink> cases;
    const std::vector<uid_t> runners =
        IsRoot() ? std::vector<uid_t>{kNobody, 0} : std::vector<uid_t>{::geteuid()};
    for (const uid_t runner : runners)
        for (const Planter planter : {Planter::TheRunner, Planter::AnotherUser, Planter::Root})
            for (const LinkFolder folder :
                 {LinkFolder::Private, LinkFolder::SharedSticky, LinkFolder::Shared}) {
                if (runner == 0 && planter == Planter::Root)
                    continue; // the same as the runner's own
                if (!IsRoot() && planter != Planter::TheRunner)
                    continue;
                cases.push_back({runner, planter, folder});
            }
    if (!IsRoot())
        std::cout << "[ skipped ] links of another user or of root, and runs as root: only root "
                     "can make them\n";
    return cases;
}

inline constexpr const char* kLinkFolder = "place";
inline constexpr const char* kOwnFile = "own/file.txt";

// In the current directory: "own/file.txt", the runner's file in the runner's
// folder, and the folder "place" of the kind with the link under name in it,
// pointing to that file by its full path.
inline void PlantLink(const PlantedLink& link, const std::string& name) {
    namespace fs = std::filesystem;
    const uid_t planter = link.PlanterUid();
    ::chmod(".", 0755); // everyone may enter, nobody else write
    fs::create_directory("own");
    PutBytes(kOwnFile, kVictimContent);
    fs::create_directory(kLinkFolder);
    const std::string linkPath = std::string(kLinkFolder) + "/" + name;
    fs::create_symlink(fs::absolute(kOwnFile), linkPath);
    if (IsRoot()) {
        for (const char* own : {"own", kOwnFile})
            if (::chown(own, link.runner, link.runner) != 0)
                ADD_FAILURE() << "chown " << own;
        if (::lchown(linkPath.c_str(), planter, planter) != 0)
            ADD_FAILURE() << "lchown " << linkPath;
        if (link.folder == LinkFolder::Private &&
            ::chown(kLinkFolder, link.runner, link.runner) != 0)
            ADD_FAILURE() << "chown " << kLinkFolder;
    }
    ::chmod("own", 0700);
    const mode_t modes[] = {0755, 01777, 0777};
    ::chmod(kLinkFolder, modes[static_cast<int>(link.folder)]);
}

// Runs body in a forked copy of the test program as the runner, in the link's
// folder, and gives back what it wrote to its standard error; none when it hung
// or crashed.
inline std::optional<std::string> RunAsRunner(const PlantedLink& link,
                                              const std::function<void()>& body) {
    return RunAs(link.runner, [&body] {
        if (::chdir(kLinkFolder) != 0)
            ::_exit(4);
        body();
    });
}

// After the run: a followed link still a link, its file written; a refused one
// still a link, its file as it was, the error naming the file; no temporary
// file left in either folder.
inline void ExpectLinkHandled(const PlantedLink& link, const std::string& name,
                              const std::optional<std::string>& error) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(link.Name());
    ASSERT_TRUE(error.has_value()) << "the writer hung or crashed";
    const std::string linkPath = std::string(kLinkFolder) + "/" + name;
    EXPECT_TRUE(fs::is_symlink(linkPath)) << "the link is gone";
    if (link.Followed()) {
        EXPECT_EQ(*error, "");
        EXPECT_TRUE(BytesOf(kOwnFile) != kVictimContent) << "nothing written through the link";
    } else {
        EXPECT_TRUE(BytesOf(kOwnFile) == kVictimContent) << "written through a planted link";
        EXPECT_NE(error->find("\"" + fs::path(name).filename().string() + "\" в папке"),
                  std::string::npos)
            << *error;
        EXPECT_NE(error->find("символическая ссылка"), std::string::npos) << *error;
    }
    for (const char* folder : {kLinkFolder, "own"})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string().front(), '~')
                << entry.path() << " left behind";
}

} // namespace tiklar::testing
