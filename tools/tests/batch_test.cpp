// batch_test.cpp: the play folder's photos converted before the game starts: the names they
// get, what is skipped, what is never touched, and a photo that is no picture.
#include "batch.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pcxwrite.h"
#include "test_files.h"

namespace art {
namespace {

namespace fs = std::filesystem;

TEST(BatchNames, EightThreeNamesFromAnyFileName) {
    struct Case {
        const char* photo;
        std::set<std::string> taken;
        const char* expected;
    };
    const Case cases[] = {
        {"beach.jpg", {}, "BEACH.PCX"},
        {"Holiday photo 1.jpeg", {}, "HOLIDAYP.PCX"},
        {"Holiday photo 2.jpeg", {"HOLIDAYP.PCX"}, "HOLIDA~1.PCX"},
        {"Holiday photo 3.jpeg", {"HOLIDAYP.PCX", "HOLIDA~1.PCX"}, "HOLIDA~2.PCX"},
        {"city.png", {"CITY.PCX"}, "CITY~1.PCX"},  // a sample of that name is never written over
        {"a.b.c.gif", {}, "ABC.PCX"},
        {"$(rm -rf ~); `x`.png", {}, "RM-RFX.PCX"},  // nothing of a command survives
        {"../../etc/passwd.png", {}, "ETCPASSW.PCX"},
        {"\xc3\xa9t\xc3\xa9.bmp", {}, "T.PCX"},
        {"\xc3\xa4.png", {}, "PHOTO.PCX"},
        {".png", {}, "PNG.PCX"},
        {"under_score-x.PNG", {}, "UNDER_SC.PCX"},
    };
    for (const Case& c : cases) EXPECT_EQ(PcxNameFor(c.photo, c.taken), c.expected) << c.photo;
    // Past nine the number takes another letter of the name.
    std::set<std::string> taken = {"ABCDEFGH.PCX"};
    for (int n = 1; n <= 9; ++n) taken.insert("ABCDEF~" + std::to_string(n) + ".PCX");
    EXPECT_EQ(PcxNameFor("abcdefghij.png", taken), "ABCDE~10.PCX");
}

TEST(BatchNames, OnlyPictureTypesAreTaken) {
    for (const char* yes : {"a.png", "B.JPG", "c.jpeg", "d.Bmp", "e.gif"})
        EXPECT_TRUE(IsPhotoName(yes)) << yes;
    for (const char* no : {"a.pcx", "b.pzf", "png", ".gif", "c.png.txt", "d.tiff"})
        EXPECT_FALSE(IsPhotoName(no)) << no;
}

class BatchTest : public ScratchFolderTest {
protected:
    // A small photo: a diagonal gradient whose colours `seed` shifts.
    void Photo(const std::string& name, int seed) {
        const int w = 64, h = 40;
        std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
                p[0] = static_cast<uint8_t>(x * 4 + seed);
                p[1] = static_cast<uint8_t>(y * 6);
                p[2] = static_cast<uint8_t>(255 - x * 2 - seed);
            }
        }
        const std::string path = (dir_ / name).string();
        const std::string ext = name.substr(name.rfind('.') + 1);
        if (ext == "jpg") {
            ASSERT_TRUE(stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), 90));
        } else if (ext == "bmp") {
            ASSERT_TRUE(stbi_write_bmp(path.c_str(), w, h, 3, rgb.data()));
        } else {
            ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3));
        }
    }

    std::vector<std::string> Run(int lines = 350) {
        std::vector<std::string> said;
        last_ = ConvertFolder(dir_.string(), lines, [&](const std::string& line) { said.push_back(line); });
        return said;
    }

    void ExpectPicture(const std::string& name, int lines) {
        IndexedImage image;
        std::string error;
        ASSERT_TRUE(DecodePcx(ReadAll(dir_ / name), image, error)) << name << ": " << error;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, lines);
    }

    BatchCounts last_;
};

TEST_F(BatchTest, EachPhotoOnceUnderItsOwnNameWithACountAndABadOneSkipped) {
    Photo("Holiday photo 1.png", 0);
    Photo("Holiday photo 2.jpg", 40);
    Photo("city.bmp", 80);
    Photo("notes.txt.png", 10);
    std::ofstream(dir_ / "broken.gif") << "GIF89a, then nothing";
    std::ofstream(dir_ / "CITY.PCX") << "the sample";
    std::ofstream(dir_ / "readme.txt") << "not a photo";
    ASSERT_EQ(mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);  // never opened: it would never end
    const auto photoBytes = ReadAll(dir_ / "Holiday photo 1.png");
    const auto photoTime = fs::last_write_time(dir_ / "Holiday photo 1.png");

    const std::vector<std::string> said = Run();
    const std::vector<std::string> expected = {
        "[1/5] Holiday photo 1.png -> HOLIDAYP.PCX",
        "[2/5] Holiday photo 2.jpg -> HOLIDA~1.PCX",
        "[3/5] broken.gif: not a PNG, JPEG, BMP or GIF picture (corrupt GIF); skipped",
        "[4/5] city.bmp -> CITY~1.PCX",
        "[5/5] notes.txt.png -> NOTESTXT.PCX",
    };
    ASSERT_EQ(said.size(), expected.size());
    for (size_t i = 0; i < said.size(); ++i) {
        if (i == 2) {  // the reason comes from the image library: only its start is ours
            EXPECT_EQ(said[i].rfind("[3/5] broken.gif: ", 0), 0u) << said[i];
            EXPECT_NE(said[i].find("; skipped"), std::string::npos) << said[i];
        } else {
            EXPECT_EQ(said[i], expected[i]);
        }
    }
    EXPECT_EQ(last_.converted, 4);
    EXPECT_EQ(last_.failed, 1);
    for (const char* name : {"HOLIDAYP.PCX", "HOLIDA~1.PCX", "CITY~1.PCX", "NOTESTXT.PCX"})
        ExpectPicture(name, 350);
    // Two photos of one 8.3 stem give two different pictures.
    EXPECT_NE(ReadAll(dir_ / "HOLIDAYP.PCX"), ReadAll(dir_ / "HOLIDA~1.PCX"));
    // The sample of the same name and the photos are as they were.
    EXPECT_EQ(ReadAll(dir_ / "CITY.PCX"),
              std::vector<uint8_t>({'t', 'h', 'e', ' ', 's', 'a', 'm', 'p', 'l', 'e'}));
    EXPECT_EQ(ReadAll(dir_ / "Holiday photo 1.png"), photoBytes);
    EXPECT_EQ(fs::last_write_time(dir_ / "Holiday photo 1.png"), photoTime);

    // The next start converts nothing again; only the bad one says so again.
    const std::vector<std::string> again = Run();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].rfind("[1/1] broken.gif: ", 0), 0u) << again[0];
    EXPECT_EQ(last_.skipped, 4);
    EXPECT_EQ(last_.converted, 0);
}

TEST_F(BatchTest, AChangedOrRemovedPictureIsMadeAgainUnderItsNameAndNewPhotosTakeFreshOnes) {
    Photo("beach.png", 0);
    ASSERT_EQ(Run().size(), 1u);
    const auto first = ReadAll(dir_ / "BEACH.PCX");
    // The photo replaced by another (newer than its picture): made again, same name.
    Photo("beach.png", 120);
    fs::last_write_time(dir_ / "beach.png",
                        fs::last_write_time(dir_ / "BEACH.PCX") + std::chrono::seconds(5));
    EXPECT_EQ(Run(), std::vector<std::string>{"[1/1] beach.png -> BEACH.PCX"});
    EXPECT_NE(ReadAll(dir_ / "BEACH.PCX"), first);
    // Its picture removed: made again. Another photo of that stem never takes the name, even
    // while the first one's picture is away.
    fs::remove(dir_ / "BEACH.PCX");
    Photo("Beach.jpg", 60);
    EXPECT_EQ(Run(),
              (std::vector<std::string>{"[1/2] Beach.jpg -> BEACH~1.PCX", "[2/2] beach.png -> BEACH.PCX"}));
    // A photo taken away is forgotten; its picture stays, the player's own now.
    fs::remove(dir_ / "beach.png");
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(fs::exists(dir_ / "BEACH.PCX"));
}

TEST_F(BatchTest, APictureMadeAgainKeepsTheOldPicturesSaveAsideUnderANameThatIsNoSave) {
    const auto changePhoto = [&](int seed) {
        Photo("beach.png", seed);
        fs::last_write_time(dir_ / "beach.png",
                            fs::last_write_time(dir_ / "BEACH.PCX") + std::chrono::seconds(5));
    };
    Photo("beach.png", 0);
    ASSERT_EQ(Run().size(), 1u);
    std::ofstream(dir_ / "BEACH.PZF") << "the first picture's save";
    // Unchanged: the save stays where the game finds it.
    EXPECT_TRUE(Run().empty());
    EXPECT_TRUE(fs::exists(dir_ / "BEACH.PZF"));
    // Changed: its pieces belong to the old picture, so the save goes aside, whole.
    changePhoto(100);
    EXPECT_EQ(Run(), std::vector<std::string>{
                         "[1/1] beach.png -> BEACH.PCX (the old picture's save kept as BEACH.PZF.old)"});
    EXPECT_FALSE(fs::exists(dir_ / "BEACH.PZF"));
    const auto aside = ReadAll(dir_ / "BEACH.PZF.old");
    EXPECT_EQ(std::string(aside.begin(), aside.end()), "the first picture's save");
    // A second time a save of another name in any case goes beside the first, which stays.
    std::ofstream(dir_ / "beach.pzf") << "the second picture's save";
    changePhoto(200);
    EXPECT_EQ(Run(), std::vector<std::string>{
                         "[1/1] beach.png -> BEACH.PCX (the old picture's save kept as beach.pzf.old2)"});
    EXPECT_TRUE(fs::exists(dir_ / "BEACH.PZF.old"));
    EXPECT_TRUE(fs::exists(dir_ / "beach.pzf.old2"));
    // A photo that cannot be converted replaces nothing: picture and save stay together.
    std::ofstream(dir_ / "BEACH.PZF") << "the third";
    std::ofstream(dir_ / "beach.png") << "no longer a picture";
    fs::last_write_time(dir_ / "beach.png",
                        fs::last_write_time(dir_ / "BEACH.PCX") + std::chrono::seconds(5));
    ASSERT_EQ(Run().size(), 1u);
    EXPECT_TRUE(fs::exists(dir_ / "BEACH.PZF"));
    ExpectPicture("BEACH.PCX", 350);
}

TEST_F(BatchTest, EachPhotoIsRecordedAsSoonAsItsPictureIsMade) {
    Photo("a.png", 0);
    Photo("b.png", 50);
    Photo("c.png", 90);
    // A batch cut short after any line must find that photo in the index next time.
    std::vector<std::string> missing;
    ConvertFolder(dir_.string(), 350, [&](const std::string& line) {
        const auto index = ReadAll(dir_ / kPhotoIndexName);
        const std::string text(index.begin(), index.end());
        const std::string photo = line.substr(line.find("] ") + 2, 5);
        const std::string pcx = line.substr(line.find("-> ") + 3);
        if (text.find(pcx + " " + photo + "\n") == std::string::npos || !fs::exists(dir_ / pcx))
            missing.push_back(line);
    });
    EXPECT_TRUE(missing.empty()) << missing.front();
    // Nothing of the work is left beside the pictures but the index and its lock.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a.png", "b.png", "c.png", "A.PCX", "B.PCX", "C.PCX",
                                            kPhotoIndexName, kPhotoLockName}));
}

TEST_F(BatchTest, TallPicturesAndNamesTheIndexMustKeepExactly) {
    // Spaces, a percent sign and a line break in a name: the index gives them back as they are.
    const std::string odd = "50% off\nsale.png";
    Photo(odd, 30);
    Photo("plain.png", 0);
    EXPECT_EQ(Run(480).size(), 2u);
    ExpectPicture("PLAIN.PCX", 480);
    ExpectPicture("50OFFSAL.PCX", 480);
    EXPECT_TRUE(Run(480).empty());
    // A damaged index forgets what it cannot read: the photo gets a fresh name, nothing is lost.
    std::ofstream(dir_ / kPhotoIndexName) << "garbage\nBAD/NAME.PCX x\n";
    const std::vector<std::string> said = Run(480);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "[1/2] " + odd + " -> 50OFFS~1.PCX");
    EXPECT_EQ(said[1], "[2/2] plain.png -> PLAIN~1.PCX");
    EXPECT_TRUE(fs::exists(dir_ / "PLAIN.PCX"));
}

TEST_F(BatchTest, ADroppedPhotoComesInUnderAFreshNameAndABadOneSaysWhy) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere / "play");
    std::ofstream(elsewhere / "play" / "VALLEY.PCX") << "sample";
    Photo("elsewhere/valley.jpg", 0);
    std::string name, error;
    ASSERT_TRUE(
        ConvertInto((elsewhere / "valley.jpg").string(), (elsewhere / "play").string(), 350, name, error))
        << error;
    EXPECT_EQ(name, "VALLEY~1.PCX");
    IndexedImage image;
    ASSERT_TRUE(DecodePcx(ReadAll(elsewhere / "play" / name), image, error)) << error;
    std::ofstream(elsewhere / "empty.png");
    EXPECT_FALSE(
        ConvertInto((elsewhere / "empty.png").string(), (elsewhere / "play").string(), 350, name, error));
    EXPECT_EQ(error, "the file is empty");
    EXPECT_FALSE(fs::exists(elsewhere / "play" / "EMPTY.PCX"));
    // A folder or a pipe named like a picture is refused at once, never read (a pipe would
    // never end).
    fs::create_directories(elsewhere / "folder.png");
    EXPECT_FALSE(
        ConvertInto((elsewhere / "folder.png").string(), (elsewhere / "play").string(), 350, name, error));
    EXPECT_EQ(error, "not a file");
    ASSERT_EQ(mkfifo((elsewhere / "pipe.png").c_str(), 0600), 0);
    EXPECT_FALSE(
        ConvertInto((elsewhere / "pipe.png").string(), (elsewhere / "play").string(), 350, name, error));
    EXPECT_EQ(error, "not a file");
}

}  // namespace
}  // namespace art
