// What the picture window shows of a record, and where it stands.

#include "editing/PictureWindow.h"

#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>

TEST(PictureWindow, SizesCaptionsAndPlacement)
{
    const QSize other(111, 77);
    EXPECT_EQ(PictureImageSize(TPictureTable::Magazine, 1, other), QSize(360, 240));
    EXPECT_EQ(PictureImageSize(TPictureTable::Slide, 0, other), QSize(360, 240));
    EXPECT_EQ(PictureImageSize(TPictureTable::Timeline, 1, other), QSize(240, 360));
    EXPECT_EQ(PictureImageSize(TPictureTable::Slide, 2, other), QSize(240, 240));
    EXPECT_EQ(PictureImageSize(TPictureTable::Slide, 7, other), other);

    EXPECT_EQ(PictureWindowCaption(TPictureTable::Magazine, 3, 12, 0), "Magazin-Editor");
    EXPECT_EQ(PictureWindowCaption(TPictureTable::Slide, 3, 0, 7), "Dia-Editor: Magazin 3, Dia 7");
    EXPECT_EQ(PictureWindowCaption(TPictureTable::Slide, 3, 12, 7), "Dia-Editor: Magazin 3 (12), Dia 7");
    EXPECT_EQ(PictureWindowCaption(TPictureTable::Timeline, 1, 5, 2), "Timeline-Editor: Magazin 1 (5), Dia 2");

    // Right and bottom edges at the given point, kept inside the screen on every side.
    const QRect screen(0, 0, 1920, 1200), second(1920, 0, 1280, 1024);
    const QSize frame(362, 270);
    struct {
        int Right, Bottom;
        QRect Screen;
        QPoint Expected;
    } cases[] = {
        {1000, 900, screen, {638, 630}},
        {100, 50, screen, {0, 0}},         // a main window near the top-left corner
        {2500, 1500, screen, {1558, 930}},
        {2000, 100, second, {1920, 0}},    // on the second screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureWindowPosition(c.Right, c.Bottom, frame, c.Screen), c.Expected) << c.Right;
}

// A slot's picture decides its format (1.1 rule); a slot without picture, or a null row, is black.
TEST(PictureWindow, TheRecordsPictureAndItsFormat)
{
    TShowFixture show("mags: 0; formats: 1/3=2; steps: 1/1 - 1/3");
    TShowTables& t = show.Tables;
    QImage portrait(240, 360, QImage::Format_RGB888);
    portrait.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    portrait.save(&buffer, "JPG");
    show.SetSlot(1, 1, "Picture", bytes);
    show.SetMagazine(1, "MagNoArch", 0);  // archive number 0: no parenthesis

    ScriptedDialogs none;
    t.GotoSlide(true, false, TSlidePos(1, 1));
    TPictureOfRecord r = ReadPictureOfRecord(t, TPictureTable::Slide, QSize());
    EXPECT_EQ(r.ImageSize, QSize(360, 240));  // the record's format
    EXPECT_EQ(r.PictureFormat, 1);
    EXPECT_TRUE(r.CorrectFormat);
    EXPECT_EQ(r.Picture.size(), QSize(240, 360));
    t.GotoProgStep(1, true, false);
    r = ReadPictureOfRecord(t, TPictureTable::Timeline, QSize());
    EXPECT_EQ(r.Caption, "Timeline-Editor: Magazin 1, Dia 1");
    EXPECT_FALSE(r.CorrectFormat);  // only the slide editor corrects

    t.GotoSlide(true, false, TSlidePos(1, 3));
    r = ReadPictureOfRecord(t, TPictureTable::Slide, QSize());
    EXPECT_TRUE(r.Picture.isNull());
    EXPECT_EQ(r.ImageSize, QSize(240, 240));
    EXPECT_FALSE(r.CorrectFormat);
    t.GotoProgStep(2, true, false);
    r = ReadPictureOfRecord(t, TPictureTable::Timeline, QSize());
    EXPECT_EQ(r.SlideNo, 0);
    EXPECT_TRUE(r.Picture.isNull());

    // A damaged picture is reported and shown black without correction.
    show.SetSlot(1, 2, "Picture", QByteArray("no JPEG"));
    t.GotoSlide(true, false, TSlidePos(1, 2));
    ScriptedDialogs damaged;
    damaged.Answer(mrOk, "konnte nicht erzeugt werden");
    r = ReadPictureOfRecord(t, TPictureTable::Slide, QSize());
    EXPECT_TRUE(r.Picture.isNull());
    EXPECT_FALSE(r.CorrectFormat);
}
