/*
 * Checks the message boxes without a user: a ScriptedDialogs object supplies the answers and
 * records what was shown, while the helpers for captions, Escape and long words are called
 * directly. The script must exist before the first MessageDlgEx call, and its record is read after
 * the last.
 */
#include "app/MessageDlg.h"
#include "common/DialogScript.h"

#include <gtest/gtest.h>

TEST(MessageDlg, ScriptedAnswersAndCaptions)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, "Speichern?");
    dialogs.Answer(mrOk);
    EXPECT_EQ(MessageDlgEx(QString::fromUtf8("Daten wurden geändert! Speichern?"), mtConfirmation,
                           mbYesNoCancel),
              mrNo);
    EXPECT_EQ(MessageDlgEx("Fertig", mtInformation, mbOK), mrOk);
    // Stops the test here if a box is missing, since the lines below index both entries.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, QString::fromUtf8("Bestätigen"));
    EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(dialogs.Shown()[1].Caption, "Information");
}

TEST(MessageDlg, CaptionsAndEscapeAnswers)
{
    EXPECT_EQ(MessageDlgCaption(mtWarning), "Warnung");
    EXPECT_EQ(MessageDlgCaption(mtError), "Fehler");
    // Escape gives Cancel where that button exists, No for a plain Yes/No box, and OK when it
    // stands alone.
    EXPECT_EQ(MessageDlgEscapeResult(mbYesNoCancel), mrCancel);
    EXPECT_EQ(MessageDlgEscapeResult(mbYesNo), mrNo);
    EXPECT_EQ(MessageDlgEscapeResult(mbOK), mrOk);
}

// Long paths and names get places to wrap; words of ordinary length and the blanks between
// words stay as they were.
TEST(MessageDlg, LongWordsGetPlacesToWrap)
{
    const QString z(QChar(0x200B));
    const struct {
        QString text, shown;
    } cases[] = {
        {"Die Datei \"/a/b.cvl\" fehlt.\n\nNein", "Die Datei \"/a/b.cvl\" fehlt.\n\nNein"},
        {"/home/user/Documents/Carvelin/DiaShows/x.cvl",
         "/" + z + "home/" + z + "user/" + z + "Documents/" + z + "Carvelin/" + z + "DiaShows/" + z + "x.cvl"},
        {"C:\\Shows\\Alps-and-more.cvl wait", "C:\\" + z + "Shows\\" + z + "Alps-and-more.cvl wait"},
        {QString(45, u'x') + " y", QString(20, u'x') + z + QString(20, u'x') + z + QString(5, u'x') + " y"},
    };
    // With a limit of 20, the 45 letters split into 20, 20 and 5, while the 17 characters of
    // Alps-and-more.cvl stay whole.
    for (const auto& c : cases)
        EXPECT_EQ(WrappableText(c.text, 20), c.shown) << c.text.toStdString();
    EXPECT_EQ(WrappableText(QString(40, u'y')), QString(40, u'y'));
}
