// The slide editor's picture actions without a window: files handed out over the occupied
// slots, pictures removed from selected slots, quarter turns with their undo step, and the
// stored form of pictures (scaled decoding, byte-exact copies).

#include "editing/SlidePictures.h"
#include "model/PictureJPEG.h"

#include "common/DialogScript.h"
#include "common/RulesShow.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>

namespace {

// A picture with some structure (gradients and stripes), so that scalings can be compared.
QImage TestPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            p[3 * x] = uchar(255 * x / std::max(1, w - 1));
            p[3 * x + 1] = uchar(255 * y / std::max(1, h - 1));
            p[3 * x + 2] = uchar(((x / std::max(1, w / 12)) + (y / std::max(1, h / 8))) % 2 ? 200 : 40);
        }
    }
    return image;
}

struct TPictureShow : RulesShow {
    explicit TPictureShow(const QString& description = QStringLiteral("mags: 0 0; steps: 1/1 1/2 1/1 2/1"))
        : RulesShow(description), Pictures(Rules, PictureDir)
    {
        Pictures.View.Set(&Recorder);
        Show.Settings.JPEGQuality = 75;
    }
    struct TRecorder : TSlidePicturesView {
        void ShowWait() override { ++Waits; }
        void WaitProgress(int, int, const QString& text) override { Progress << text; }
        void ShowPictureOfRecord(TSQLMemTable&) override { ++Shown; }
        int Waits = 0, Shown = 0;
        QStringList Progress;
    };
    // A JPEG file of the size in the temporary folder.
    QString File(const QString& name, int w, int h)
    {
        const QString path = Dir.filePath(name);
        TestPicture(w, h).save(path, "JPG");
        return path;
    }
    TSlidePos Current() { return T().GetCurrentSlidePos(true); }
    QSize StoredSize(int m, int s) { return QImage::fromData(T().GetSlidePicture(TSlidePos(m, s)), "jpeg").size(); }
    int Format(int m, int s) { return Slot(m, s, "SlideFormat").toString().toInt(); }

    QTemporaryDir Dir;
    QString PictureDir;
    TRecorder Recorder;
    TSlidePictures Pictures;
};

} // namespace

// Several files go down the occupied slots in name order; empty slots are passed over; files
// left when the magazine ends are not used.
TEST(SlidePictures, FilesAreHandedOutOverTheOccupiedSlots)
{
    struct TCase {
        const char* Name;
        const char* Show;
        int StartSlot;
        int Expected;             // slots counted
        QList<int> Filled;        // slots of magazine 1 with a picture afterwards
    };
    const TCase cases[] = {
        {"second-to-last row", "mags: 0", -1, 2, {35, 36}},
        {"an empty slot between", "mags: 0; empty: 1/3", 2, 3, {2, 4, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPictureShow s(QString::fromLatin1(c.Show));
        const int count = s.T().GetSlideCount(1);
        ASSERT_EQ(count, 36);
        s.GotoSlot(1, c.StartSlot < 0 ? count - 1 : c.StartSlot);
        // Case-insensitive name order: "a", "B", "c".
        const QStringList files{s.File("c.jpg", 300, 200), s.File("a.jpg", 200, 300), s.File("B.jpg", 200, 200)};
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QStringLiteral("Bereits vorhandene Bild-Dateien werden ersetzt!\nSoll der Vorgang fortgesetzt werden?"));
        dialogs.Answer(mrOk, QStringLiteral("Es wurden %1 Bild-Dateien importiert!").arg(c.Expected));
        EXPECT_EQ(s.Pictures.LoadPictureFiles(files), c.Expected);
        EXPECT_EQ(s.Recorder.Waits, 1);
        EXPECT_EQ(s.Recorder.Progress.first(), QStringLiteral("Importiere Bild 1 von 3 ..."));
        QList<int> filled;
        for (int slot = 1; slot <= count; ++slot)
            if (s.T().HasPicture(TSlidePos(1, slot)))
                filled << slot;
        EXPECT_EQ(filled, c.Filled);
        const QStringList sorted{files[1], files[2], files[0]};
        for (int i = 0; i < filled.size(); ++i)
            EXPECT_EQ(s.T().GetPictureFileName(1, filled[i]), sorted[i]) << filled[i];
        EXPECT_EQ(s.Undo.UndoCount, 1);
        EXPECT_TRUE(s.State.DocumentModified());
        EXPECT_EQ(s.PictureDir, QFileInfo(files[0]).absolutePath() + u'/');
    }
}

// One file: no question, wait window or message; the editor stays; the slot and its steps take
// the picture's format (1.1 times as wide as high is square). The same file again replaces the
// picture without counting; a file that cannot be converted stores nothing.
TEST(SlidePictures, OneFileLoadsIntoTheCurrentSlot)
{
    TPictureShow s;
    s.GotoSlot(1, 1);
    const QString square = s.File("square.jpg", 330, 300), tall = s.File("tall.jpg", 200, 400);
    {
        ScriptedDialogs none;
        EXPECT_EQ(s.Pictures.LoadPictureFiles({square}), 1);
    }
    EXPECT_EQ(s.Recorder.Waits, 0);
    EXPECT_EQ(s.Current(), TSlidePos(1, 1));
    EXPECT_EQ(s.StoredSize(1, 1), QSize(240, 240));
    EXPECT_EQ(s.Format(1, 1), 2);
    for (int n : {1, 3})
        EXPECT_EQ(s.Step(n, "SlideFormat").toString().toInt(), 2) << n;
    EXPECT_EQ(s.Magazine(1, "QuadraticCount").toInt(), 1);
    EXPECT_EQ(s.Undo.UndoCount, 1);

    {
        ScriptedDialogs none;
        EXPECT_EQ(s.Pictures.LoadPictureFiles({square}), 0);  // the same file: replaced, not counted
    }
    EXPECT_EQ(s.Undo.UndoCount, 1);
    EXPECT_EQ(s.StoredSize(1, 1), QSize(240, 240));

    {
        ScriptedDialogs none;
        EXPECT_EQ(s.Pictures.LoadPictureFiles({tall}), 1);
    }
    EXPECT_EQ(s.Format(1, 1), 1);
    EXPECT_EQ(s.Step(3, "SlideFormat").toString().toInt(), 1);

    {
        QFile broken(s.Dir.filePath("broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no picture");
    }
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, QStringLiteral("Die JPEG-Datei konnte nicht geladen werden!"));
        EXPECT_EQ(s.Pictures.LoadPictureFiles({s.Dir.filePath("broken.jpg")}), 0);
    }
    EXPECT_EQ(s.T().GetPictureFileName(1, 1), tall);
    EXPECT_EQ(s.Undo.UndoCount, 2);
    // Undone, the slot has the square picture, format and counts again.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Format(1, 1), 2);
    EXPECT_EQ(s.Step(3, "SlideFormat").toString().toInt(), 2);
    EXPECT_EQ(s.StoredSize(1, 1), QSize(240, 240));
}

// "Nein" to the question of several files changes nothing.
TEST(SlidePictures, SeveralFilesAreLoadedOnlyAfterYes)
{
    TPictureShow s;
    s.GotoSlot(1, 1);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, QStringLiteral("Bereits vorhandene Bild-Dateien werden ersetzt!"));
    EXPECT_EQ(s.Pictures.LoadPictureFiles({s.File("a.jpg", 30, 20), s.File("b.jpg", 30, 20)}), 0);
    EXPECT_FALSE(s.T().HasPicture(TSlidePos(1, 1)));
    EXPECT_EQ(s.Undo.UndoCount, 0);
}

TEST(SlidePictures, RemovingClearsTheSelectedSlotsThatHaveAPicture)
{
    TPictureShow s;
    const QString file = s.File("a.jpg", 300, 200);
    for (int slot : {1, 3}) {
        s.GotoSlot(1, slot);
        ScriptedDialogs none;
        ASSERT_TRUE(s.Pictures.LoadPictureIntoSlide(file));
        s.Show.SetSlot(1, slot, "PictureFileName", file);
        s.Show.SetSlot(1, slot, "PictureAliasName", "old.jpg");
    }
    s.Show.SetSlot(1, 3, "SlideFormat", "1");
    for (int slot : {1, 2, 3})
        s.Select(1, slot);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrYes, QStringLiteral("Soll(en) die Bild-Datei(en) entfernt werden?"));
    dialogs.Answer(mrOk, QStringLiteral("Es wurden 2 Bild-Dateien entfernt!"));
    EXPECT_EQ(s.Pictures.SlideRemovePictureExecute(), 2);
    for (int slot : {1, 3}) {
        EXPECT_FALSE(s.T().HasPicture(TSlidePos(1, slot)));
        EXPECT_EQ(s.T().GetPictureFileName(1, slot), QString());
        EXPECT_EQ(s.T().GetPictureAliasName(1, slot), QStringLiteral("old.jpg"));
    }
    EXPECT_EQ(s.Format(1, 3), 1);
    EXPECT_TRUE(s.Selection.empty());
    EXPECT_EQ(s.Undo.UndoCount, 1);
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_TRUE(s.T().HasPicture(TSlidePos(1, 3)));
}

// A quarter turn: the slot, its steps and its magazine's counts take the new format as one undo
// step of the slot's own magazine, also while the magazine editor stands on another one.
TEST(SlidePictures, TurningAPictureTurnsItsFormatEverywhere)
{
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        TPictureShow s;
        s.T().SetShowSlidesInAllMagazines(true);
        s.GotoSlot(1, 1);
        {
            ScriptedDialogs none;
            ASSERT_EQ(s.Pictures.LoadPictureFiles({s.File("wide.jpg", 600, 400)}), 1);
        }
        const QByteArray before = s.T().GetSlidePicture(TSlidePos(1, 1));
        const QString tablesBefore = s.Dump();
        s.T().GotoMagazine(2, true, false);  // the magazine editor on magazine 2
        s.T().GotoSlide(true, false, TSlidePos(1, 1));
        ASSERT_EQ(s.Current(), TSlidePos(1, 1));

        ScriptedDialogs none;
        ASSERT_TRUE(s.Pictures.RotateSlidePicture(clockwise));
        EXPECT_EQ(s.StoredSize(1, 1), QSize(240, 360));
        EXPECT_EQ(s.Format(1, 1), 1);
        for (int n : {1, 3})
            EXPECT_EQ(s.Step(n, "SlideFormat").toString().toInt(), 1) << n;
        EXPECT_EQ(s.Magazine(1, "PortraitCount").toInt(), 1);
        EXPECT_EQ(s.Undo.UndoCount, 2);
        // The turned picture is the old one's quarter turn.
        QImage expected = QImage::fromData(before, "jpeg").convertToFormat(QImage::Format_RGB888);
        expected = expected.transformed(QTransform().rotate(clockwise ? 90 : -90));
        const QImage turned = QImage::fromData(s.T().GetSlidePicture(TSlidePos(1, 1)), "jpeg");
        const QRgb a = turned.pixel(10, 10), b = expected.pixel(10, 10);
        EXPECT_LT(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 30);

        ASSERT_TRUE(s.Undo.Undo());
        EXPECT_EQ(s.T().GetSlidePicture(TSlidePos(1, 1)), before);
        EXPECT_EQ(s.Dump(), tablesBefore);
    }
}

TEST(SlidePictures, ASquarePictureStaysSquare)
{
    TPictureShow s;
    s.GotoSlot(1, 2);
    {
        ScriptedDialogs none;
        ASSERT_EQ(s.Pictures.LoadPictureFiles({s.File("sq.jpg", 300, 300)}), 1);
        ASSERT_TRUE(s.Pictures.RotateSlidePicture(true));
    }
    EXPECT_EQ(s.StoredSize(1, 2), QSize(240, 240));
    EXPECT_EQ(s.Format(1, 2), 2);
    EXPECT_EQ(s.Step(2, "SlideFormat").toString().toInt(), 2);
}

TEST(SlidePictures, CopyingAPictureKeepsItsBytes)
{
    TPictureShow s;
    s.GotoSlot(1, 1);
    {
        ScriptedDialogs none;
        ASSERT_EQ(s.Pictures.LoadPictureFiles({s.File("a.jpg", 300, 200)}), 1);
    }
    const QByteArray bytes = s.T().GetSlidePicture(TSlidePos(1, 1));
    s.T().CopySlidePicture(TSlidePos(1, 1), TSlidePos(2, 5));
    EXPECT_EQ(s.T().GetSlidePicture(TSlidePos(2, 5)), bytes);
    // From a slot without a picture the target is left without one.
    s.T().CopySlidePicture(TSlidePos(1, 2), TSlidePos(2, 5));
    EXPECT_FALSE(s.T().HasPicture(TSlidePos(2, 5)));
}

// A camera picture decoded at libjpeg's reduced scale gives the stored picture of a full decode
// to within a mean difference of 3 per channel.
TEST(SlidePictures, ScaledDecodingMatchesAFullDecode)
{
    QTemporaryDir dir;
    for (const QSize size : {QSize(4000, 3000), QSize(2000, 3000), QSize(733, 480)}) {
        SCOPED_TRACE(size.width());
        QByteArray data;
        {
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(TestPicture(size.width(), size.height()).save(&buffer, "JPG", 90));
        }
        const QImage scaled = DecodeJPEGForBox(data);
        EXPECT_GE(scaled.width(), StoredPictureBox(size).width());
        EXPECT_GE(scaled.height(), StoredPictureBox(size).height());
        EXPECT_LE(scaled.width(), size.width());
        const QImage a = StretchToStoredBox(scaled);
        const QImage b = StretchToStoredBox(QImage::fromData(data, "jpeg"));
        ASSERT_EQ(a.size(), b.size());
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width() * 3; ++x)
                sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
        EXPECT_LE(sum / (a.width() * a.height() * 3), 3.0);
    }
}
