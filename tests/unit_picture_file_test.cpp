// Screenshots' names and files: named after the show time, written only into files made for
// them, a counter added when a name is taken, and nothing left behind or written through a link;
// the new file underneath, and the PNG encoder's zlib stream without a compressor.
#include "app/new_picture.h"
#include "app/screenshot.h"
#include "platform/whole_files.h"
#include "support/temp_folder.h"
#include "textures/png_encode.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

TEST(Screenshot, NamedAfterTheShowTime)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {103250, "iroiro-01m43.250s"}, {0, "iroiro-00m00.000s"}, {59999, "iroiro-00m59.999s"},
        {114799, "iroiro-01m54.799s"}, {-7000, "iroiro-00m00.000s"},
    };
    for (const auto& [ms, stem] : cases)
        EXPECT_EQ(screenshotStem(ms), stem) << ms;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::uint8_t> twoByOne = {255, 0, 0, 0, 0, 255};

TEST(PictureFile, EachSaveMakesANewFileAndTakenNamesAreSkippedNotWritten)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string base = folder.path() + "/iroiro-00m50.000s";
    // A link at the second name, pointing at a file that must stay as it is.
    const std::string target = folder.path() + "/target";
    std::ofstream(target) << "untouched";
    ASSERT_EQ(symlink(target.c_str(), (base + "-2.png").c_str()), 0);

    std::string written, error;
    ASSERT_TRUE(writeNewPicture(folder.path(), "iroiro-00m50.000s", 2, 1, twoByOne, written, error)) << error;
    EXPECT_EQ(written, base + ".png");
    EXPECT_EQ(contents(written).substr(1, 3), "PNG");
    ASSERT_TRUE(writeNewPicture(folder.path(), "iroiro-00m50.000s", 2, 1, twoByOne, written, error)) << error;
    EXPECT_EQ(written, base + "-3.png") << "the link's name is skipped";
    EXPECT_EQ(contents(target), "untouched");
    EXPECT_EQ(contents(base + ".png"), contents(base + "-3.png"));
}

TEST(PictureFile, FailuresSayWhyAndLeaveNothing)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    std::string written, error;
    EXPECT_FALSE(writeNewPicture(folder.path() + "/missing", "shot", 2, 1, twoByOne, written, error));
    EXPECT_NE(error.find("missing/shot.png: No such file or directory"), std::string::npos) << error;
    EXPECT_FALSE(writeNewPicture(folder.path(), "shot", 3, 1, twoByOne, written, error)) << "sizes and pixels disagree";
    EXPECT_NE(error.find("encoded"), std::string::npos) << error;
    struct stat info {};
    EXPECT_NE(stat((folder.path() + "/shot.png").c_str(), &info), 0) << "a file was left";
    if (geteuid() != 0) { // root writes into read-only folders
        ASSERT_EQ(chmod(folder.path().c_str(), 0500), 0);
        EXPECT_FALSE(writeNewPicture(folder.path(), "shot", 2, 1, twoByOne, written, error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        chmod(folder.path().c_str(), 0700);
    }
}

std::set<std::string> entries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* listed = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listed))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(listed);
    }
    return names;
}

// Each kind of thing at the name is left as it is and nothing is written; a free name gets the
// bytes whole. Through the nameless temporary file and through the hidden-name fallback alike,
// neither leaving anything beside the new file.
TEST(PictureFile, NewFileTakesOnlyAFreeName)
{
    for (const char* hidden : {"0", "1"}) {
        setenv("IROIRO_HIDDEN_TEMPORARIES", hidden, 1);
        TempFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const std::string in = folder.path() + "/";
        std::ofstream(in + "file") << "kept";
        std::ofstream(in + "target") << "kept";
        ASSERT_EQ(symlink((in + "target").c_str(), (in + "link").c_str()), 0);
        ASSERT_EQ(symlink((in + "nowhere").c_str(), (in + "dangling").c_str()), 0);
        ASSERT_EQ(mkdir((in + "folder").c_str(), 0700), 0);
        const std::vector<std::uint8_t> bytes(70000, 0x5A);
        std::string error;
        for (const char* taken : {"file", "link", "dangling", "folder"}) {
            EXPECT_EQ(writeNewFile(in + taken, bytes, error), NewFile::nameTaken) << taken << " (hidden " << hidden << ")";
        }
        EXPECT_EQ(contents(in + "file"), "kept");
        EXPECT_EQ(contents(in + "target"), "kept");
        EXPECT_NE(access((in + "nowhere").c_str(), F_OK), 0) << "a dangling link was followed";
        ASSERT_EQ(writeNewFile(in + "new", bytes, error), NewFile::written) << error;
        EXPECT_EQ(contents(in + "new"), std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(entries(folder.path()), (std::set<std::string>{"file", "target", "link", "dangling", "folder", "new"}))
            << "a temporary file was left (hidden " << hidden << ")";
        EXPECT_EQ(writeNewFile(in + "missing/new", bytes, error), NewFile::failed);
        EXPECT_EQ(error, in + "missing/new: No such file or directory");
    }
    unsetenv("IROIRO_HIDDEN_TEMPORARIES");
}

// The stored blocks (what a build without zlib writes) inflate to the bytes, across the largest
// block's edge; the chunks' CRC is zlib's.
TEST(PictureFile, StoredZlibStreamInflatesToTheBytes)
{
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(65535), std::size_t(65536),
                                   std::size_t(200003)}) {
        std::vector<std::uint8_t> raw(size);
        for (std::size_t i = 0; i < size; ++i)
            raw[i] = std::uint8_t(i * 7919 >> 3);
        const std::vector<std::uint8_t> stream = storedZlibStream(raw);
        std::vector<std::uint8_t> inflated(size + 1);
        uLongf inflatedSize = uLongf(inflated.size());
        ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, stream.data(), uLong(stream.size())), Z_OK) << size;
        inflated.resize(inflatedSize);
        EXPECT_EQ(inflated, raw) << size;
        const std::uint32_t whole = pngCrc32(0, raw.data(), raw.size());
        EXPECT_EQ(whole, std::uint32_t(crc32(0L, raw.data(), uInt(raw.size())))) << size;
        EXPECT_EQ(pngCrc32(pngCrc32(0, raw.data(), size / 3), raw.data() + size / 3, size - size / 3), whole) << size;
    }
}

} // namespace
