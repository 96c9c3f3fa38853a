// The window-free parts of the magazine-type window and of the magazine-change prompt's clips.

#include "app/GifWriter.h"
#include "editing/MagTypeChoice.h"
#include "editing/MagazineChangeClips.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MagTypeChoice, ModesOffersAndSelections)
{
    // The order matters: the index of a name is its type number, which the loop over MagTypeOfText
    // below relies on.
    const QStringList all = {"36-er-Einheitsmagazin", "50-er-Einheitsmagazin", "Rollei-Koppelmagazin CM 55/50",
                             "60-er-LKM-Magazin", "80-er-LKM-Magazin", "40-er-CS-Magazin",
                             "100-er-CS-Magazin", "100-er-CS-Koppelmagazin"};
    const QStringList offered = {"50-er-Einheitsmagazin", "80-er-LKM-Magazin"};
    struct Case {
        const char* name;
        int mode, type;
        bool fill;
        QStringList items;
        int selected;
    } cases[] = {
        {"all types, 80-er", 1, 4, true, all, 4},
        {"all types, out of range", 1, 9, true, all, -1},
        {"the caller's list", 0, 4, true, offered, 1},
        {"a default not offered", 0, 2, true, offered, -1},
        {"another mode keeps the list", 2, 4, false, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMagTypeChoice choice = MagTypeChoiceOf(c.mode, c.type, offered);
        EXPECT_EQ(choice.Fill, c.fill);
        EXPECT_EQ(choice.Items, c.items);
        EXPECT_EQ(choice.Selected, c.selected);
    }
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(MagTypeOfText(all[t]), t);
    EXPECT_EQ(MagTypeOfText(""), -1);
    // The comparison is exact, so a small letter in place of a capital is enough to find no type.
    EXPECT_EQ(MagTypeOfText("80-er-LKM-magazin"), -1);
}

TEST(MagazineChangeClips, TwoClipsOfThirtyFramesWrittenOnce)
{
    QTemporaryDir dir;
    const QString bitmaps = dir.path() + "/Bitmaps/";
    ASSERT_TRUE(WriteMagazineChangeClips(bitmaps));
    for (const char* name : {"AddMagazine", "RemoveMagazine"}) {
        SCOPED_TRACE(name);
        // Callers name the clips as they always have.
        const QString file = AnimatedGifFileOf(bitmaps + QString("VRC\\AVI\\%1.avi").arg(name));
        QImageReader reader(file);
        EXPECT_EQ(reader.imageCount(), MagazineClipFrameCount);
        EXPECT_EQ(reader.size(), MagazineClipSize());
        // The frames as drawn: the clip moves, and its last frame is where it stops.
        const std::vector<QImage> drawn = DrawMagazineClip(QString(name) == "AddMagazine");
        QImage frame, first, last;
        for (int i = 0; reader.read(&frame); ++i) {
            // The reader may deliver a GIF frame in another pixel format, so it is converted to
            // RGB32 before the comparison with the drawn one.
            EXPECT_TRUE(frame.convertToFormat(QImage::Format_RGB32) == drawn[size_t(i)]) << "frame " << i;
            (i == 0 ? first : last) = frame;
        }
        // Differing first and last frames rule out a clip that repeats one still picture.
        EXPECT_FALSE(first == last);
    }
    // An existing clip is kept.
    const QString add = bitmaps + "VRC/AVI/AddMagazine.gif";
    // The clip is replaced by an empty file. If the second call wrote it again, its size would no
    // longer be 0.
    QFile::remove(add);
    QFile(add).open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteMagazineChangeClips(bitmaps));
    EXPECT_EQ(QFileInfo(add).size(), 0);
}
