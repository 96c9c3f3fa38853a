/*
 * Checks that a main window brings up its show tables with their rules attached, and that a stored
 * slot picture comes back at four sizes. Each test builds a small show through the window's
 * session and asks the tables directly. Bytes that are no picture and tables already closed must
 * both end in a null image.
 */
#include "app/ui/Carvelin.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray Jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

TEST(CarvelinShow, MainWindowOwnsTheShow)
{
    TCarvelin window;
    TShowBuilder(window.Session->ShowTables).Build("mags: 0 1; steps: 1/1 2/1");
    EXPECT_TRUE(window.Session->ShowTables.RulesActive);
    // Magazine 1 holds 36 slots, so slot 1 of magazine 2 is row 36 + 1 = 37.
    EXPECT_EQ(window.Session->ShowTables.GetSlideRowNo(TSlidePos(2, 1)), 37);
    {
        TTableHandlerBracket bracket(window.Session->ShowTables, nullptr, true);
        EXPECT_FALSE(window.Session->ShowTables.RulesActive);
    }
    EXPECT_TRUE(window.Session->ShowTables.RulesActive);
    // The projector type of the window's settings reaches the timeline fields.
    window.DefaultValues.SetProjectorLimits(2);
    EXPECT_EQ(window.Session->ShowTables.TableTimeline.FieldByName("Brightness").MaxValue, 100);
}

TEST(CarvelinShow, SlidePictureAtEveryScale)
{
    TCarvelin window;
    TShowBuilder(window.Session->ShowTables).Build("mags: 0");
    window.Session->ShowTables.SetSlideField("Picture", false, Jpeg(160, 120), TSlidePos(1, 2));
    const int widths[] = {160, 80, 40, 20};
    // The cast relies on the scales 0 to 3 running from the full size downwards, each half as wide
    // as the one before.
    for (int s = 0; s < 4; ++s) {
        const QImage image = window.Session->ShowTables.GetSlideJPEGImage(TShowTables::TJPEGScale(s), TSlidePos(1, 2));
        EXPECT_EQ(image.width(), widths[s]) << s;
    }

    // The field takes any bytes; they are decoded only when the picture is asked for, so the error
    // dialog is expected there.
    window.Session->ShowTables.SetSlideField("Picture", false, QByteArray("kein Bild"), TSlidePos(1, 3));
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Das JPEG-Bild (Magazin-Nr. 1, Dia-Fach-Nr. 3) konnte nicht erzeugt werden!");
    EXPECT_TRUE(window.Session->ShowTables.GetSlideJPEGImage(TShowTables::jsFullSize, TSlidePos(1, 3)).isNull());
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtError);

    window.Session->ShowTables.CloseTables();
    EXPECT_TRUE(window.Session->ShowTables.GetSlideJPEGImage(TShowTables::jsFullSize, TSlidePos(1, 2)).isNull());
}
