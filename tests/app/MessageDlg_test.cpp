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
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, QString::fromUtf8("Bestätigen"));
    EXPECT_EQ(dialogs.Shown()[0].Buttons, mbYesNoCancel);
    EXPECT_EQ(dialogs.Shown()[1].Caption, "Information");
}

TEST(MessageDlg, CaptionsAndEscapeAnswers)
{
    EXPECT_EQ(MessageDlgCaption(mtWarning), "Warnung");
    EXPECT_EQ(MessageDlgCaption(mtError), "Fehler");
    EXPECT_EQ(MessageDlgEscapeResult(mbYesNoCancel), mrCancel);
    EXPECT_EQ(MessageDlgEscapeResult(mbYesNo), mrNo);
    EXPECT_EQ(MessageDlgEscapeResult(mbOK), mrOk);
}
