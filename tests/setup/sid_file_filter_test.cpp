// The tune chooser's filter.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include "setup/sid_file_filter.h"

namespace {

TEST(SidFileFilter, KeepsTheClassicWildcard) {
    EXPECT_EQ(sidFileWildcard(false), "SID-Files (*.SID) |*.SID");
}

TEST(SidFileFilter, AnyCasePatternMatchesTuneFilesOfEveryCaseAndNothingElse) {
    const std::string pattern = anyCasePattern("*.SID");
    EXPECT_EQ(sidFileWildcard(true), "SID-Files (*.SID) |" + pattern);
    // With flags 0, fnmatch compares case-sensitively, so the pattern itself has to accept both
    // cases of each letter, even mixed as in "my tune.sId".
    for (const char* name : {"karvo.SID", "karvo.sid", "Karvo.Sid", "my tune.sId"})
        EXPECT_EQ(fnmatch(pattern.c_str(), name, 0), 0) << name;
    // "karvo.sidx" fails because fnmatch must match the whole name.
    for (const char* name : {"karvo.mid", "karvo.sidx", "karvo_sid", "SID"})
        EXPECT_NE(fnmatch(pattern.c_str(), name, 0), 0) << name;
}

}  // namespace
