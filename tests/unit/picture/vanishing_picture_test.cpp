// vanishing_picture_test.cpp: pictures that are listed but cannot be had when the load comes:
// deleted after the listing, or folders by a picture's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "dialogs/dirlist.h"
#include "platform/dos.h"
#include "support/model_fixture.h"

namespace {

using modeltest::MachineTest;

class VanishingPicture : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        EnterGraphics();
        testpcx::Picture p(640, 350);
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) p.at(x, y) = static_cast<uint8_t>((x / 8 + y) % 16);
        good_ = testpcx::Encode(p);
    }

    // Loads `name` over a page of known bytes; true when the planes and the mode stayed as they were.
    bool RefusedLeavingTheScreen(const std::string& name, int16_t expectedError) {
        for (int k = 0; k < 4; ++k)
            std::fill(pc::Plane(k), pc::Plane(k) + pc::kPlaneSize, static_cast<uint8_t>(0x30 + k));
        const int16_t mode = picture::g.GraphMode;
        picture::g.PictureError = 0;
        LoadPicture(name);
        bool same = !picture::g.PictureLoaded && picture::g.PictureError == expectedError &&
                    picture::g.GraphMode == mode;
        for (int k = 0; k < 4; ++k)
            same = same && std::all_of(pc::Plane(k), pc::Plane(k) + pc::kPlaneSize,
                                       [k](uint8_t b) { return b == 0x30 + k; });
        return same;
    }

    std::vector<uint8_t> good_;
};

// The directory is read once; a picture deleted afterwards is still listed, and its load
// finds nothing: not opened, no size, the screen as it was.
TEST_F(VanishingPicture, DeletedBetweenTheListingAndTheLoad) {
    Write("GONE.PCX", good_);
    Write("STAYS.PCX", good_);
    DirList list;
    list.Init("*.PCX");
    ASSERT_EQ(list.EntryCount(), 2);

    std::filesystem::remove(Path("GONE.PCX"));
    EXPECT_EQ(list.EntryText(1), "GONE.PCX");
    EXPECT_FALSE(FileExists("GONE.PCX"));
    int16_t x = 1, y = 1;
    GetPictureSize("GONE.PCX", x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(RefusedLeavingTheScreen("GONE", PictureNotOpened));

    // A search under way goes on over a deletion.
    pc::SearchRec rec;
    ASSERT_EQ(pc::FindFirst("*.PCX", pc::kAttrAnyFile, rec), pc::kDosOk);
    std::filesystem::remove(Path("STAYS.PCX"));
    while (pc::FindNext(rec) == pc::kDosOk) {
    }
    pc::FindClose(rec);
    EXPECT_TRUE(RefusedLeavingTheScreen("STAYS", PictureNotOpened));
}

// A folder named like a picture is listed by "*.PCX" but never opened as one.
TEST_F(VanishingPicture, FolderByAPicturesName) {
    std::filesystem::create_directories(Path("FOLDER.PCX"));
    Write("FOLDER.PCX/INSIDE.PCX", good_);
    DirList list;
    list.Init("*.PCX");
    ASSERT_EQ(list.EntryCount(), 1);
    EXPECT_EQ(list.EntryText(1), "FOLDER.PCX");
    EXPECT_FALSE(FileExists("FOLDER.PCX"));
    int16_t x = 1, y = 1;
    GetPictureSize("FOLDER", x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(RefusedLeavingTheScreen("FOLDER", PictureNotOpened));
}

}  // namespace
