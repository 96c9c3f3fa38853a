// The main window's RozAzuv actions as a user meets them: a file imported through the menu with
// the proposed magazine type, the show saved, reopened with its steps and comments, and
// exported again line for line.

#include "app/SettingsStore.h"
#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "common/DialogScript.h"
#include "editing/ui/FormSelectMagType.h"
#include "files/RozAzuvFile.h"
#include "files/ShowFilesFixture.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "files/ui/RozAzuvActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `look` once a modal window of type T is up (polled from the event loop its exec runs).
template <class T>
void WhenModal(std::function<void(T*)> look)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        look(modal);
    });
    poll->start(5);
}

void SaveScreenshot(QWidget* widget, const char* name)
{
    if (const QString dir = qEnvironmentVariable("CARVELIN_SCREENSHOT_DIR"); !dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

// The window's document actions on a fixed drive; the save dialog takes the proposed name.
struct TTestDocumentActions : TDocumentActions {
    using TDocumentActions::TDocumentActions;
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
    QString SaveDialog(const QString&, const QString&, const QString& proposed) override { return proposed; }
};

// A program of two magazines in layout A, with comments; its standing times are ones the
// default projector type takes, so the check after the import passes.
QByteArray StepLines()
{
    const struct {
        int slide;
        double timer;
        const char* comment;
    } steps[] = {{1, 5.5, "Dia-Magazin 12; Gipfel"}, {2, 8.0, "Alpen /fHF"}, {40, 0, ""}, {0, 0, ""},
                 {1, 6.5, "Tal"},                    {2, 6.0, ""},            {0, 0, ""}};
    QByteArray bytes;
    int n = 0;
    for (const auto& s : steps) {
        TRozAzuvStep step{++n, s.slide, 2.5, s.timer, 0, 0, QString::fromUtf8(s.comment)};
        bytes += RozAzuvStepLine(step, 0);
    }
    return bytes;
}

} // namespace

TEST(RozAzuvActions, ImportChooseTheProposedTypeSaveReopenAndExportAgain)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    UseTableFileFormat();
    QDir().mkpath(root + "Journal");
    QDir().mkpath(root + "DiaShows/RozAzuv");
    const QString source = root + "DiaShows/RozAzuv/Alpen.dpd";
    WriteBytes(source, RozAzuvHeaderLines({"Alpen", "Sommer", "Schrank 3", "7"}) + StepLines());

    TCarvelin window;
    window.PrepareShowTables();
    window.JournalDir = root + "Journal/";
    window.SlideShowsDir = root + "DiaShows/";
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    window.MenuUseBalloonTips->setChecked(false);
    window.DefaultValues.ShowSchedule = false;
    window.Settings = std::make_unique<TSettingsStore>(root + "Carvelin.ini");
    window.DocumentActions.reset(new TTestDocumentActions(window));
    window.show();
    window.UpdateActionStates(true);
    TShowSession& session = *window.Session;

    QAction* import = window.Action(TActionId::FileImportRozAzuvFile);
    QAction* exportAction = window.Action(TActionId::FileExportRozAzuvFile);
    EXPECT_TRUE(import->isEnabled());
    EXPECT_FALSE(exportAction->isEnabled());

    QString importFolder;
    window.RozAzuvActions->ImportAnswer = [&](const QString& folder) {
        importFolder = folder;
        return source;
    };
    // The magazine-type window offers the types of two magazines whose first reaches slide 40.
    QStringList offered;
    QString proposed;
    bool optionsShown = false;
    WhenModal<TFormSelectMagType>([&](TFormSelectMagType* form) {
        for (int i = 0; i < form->ComboBoxSelectMagType->count(); ++i)
            offered << form->ComboBoxSelectMagType->itemText(i);
        proposed = form->ComboBoxSelectMagType->currentText();
        SaveScreenshot(form, "rozazuv-magazine-type.png");
        WhenModal<TFormTimelineCheckDissolve>([&](TFormTimelineCheckDissolve* options) {
            optionsShown = true;
            // The standing times and dissolves stay as the file gives them.
            options->CheckBoxUseTimerNormal->setChecked(false);
            options->CheckBoxUseHandlingForFormatChange->setChecked(false);
            QTest::mouseClick(options->ButtonOK, Qt::LeftButton);
        });
        QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    });
    {
        ScriptedDialogs dialogs;
        // The first check run takes the null rows out, the second checks (with balloon tips off
        // both notices are dialogs).
        dialogs.Answer(mrOk, "Die Null-Zeilen wurden aus der Timeline entfernt!");
        dialogs.Answer(mrOk, "Die Timeline ist in Ordnung!");
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        import->trigger();
    }
    EXPECT_EQ(importFolder, root + "DiaShows/RozAzuv/");
    EXPECT_EQ(offered, (QStringList{"50-er-Einheitsmagazin", "60-er-LKM-Magazin", "80-er-LKM-Magazin",
                                    "40-er-CS-Magazin", "100-er-CS-Magazin"}));
    EXPECT_EQ(proposed, "40-er-CS-Magazin");
    EXPECT_TRUE(optionsShown);

    // A new show, checked and saved under the file's name.
    const QString saved = root + "DiaShows/RozAzuv/Alpen.cvl";
    ASSERT_TRUE(session.State.DocumentOpen());
    EXPECT_EQ(session.State.DocumentFileName(), saved);
    EXPECT_FALSE(session.State.DocumentModified());
    EXPECT_TRUE(session.State.TimelineCheckDone());
    EXPECT_EQ(window.windowTitle(), TCarvelin::ApplicationTitle() + " - Datei: Alpen.cvl");
    EXPECT_EQ(window.GridEditors->EditorGrid(egTimeline)->model()->rowCount(), 7);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_TRUE(exportAction->isEnabled());
    QApplication::processEvents();
    SaveScreenshot(&window, "rozazuv-imported-show.png");

    // Closed and opened again: the steps and comments are there.
    session.Documents.FileCloseExecute();
    ASSERT_FALSE(session.State.DocumentOpen());
    session.State.SetDocumentFileName(saved);
    window.DocumentActions->FileOpenExecute();
    ASSERT_TRUE(session.State.DocumentOpen());
    TShowTables& t = session.ShowTables;
    EXPECT_EQ(t.TableTimelineHidden.RecordCount(), 7);
    EXPECT_EQ(t.GetSlideCommentOfProgNo(1), "Gipfel");
    EXPECT_EQ(t.GetSlideComment(1, 2), "Alpen");
    EXPECT_EQ(t.GetSlideFormat(TSlidePos(1, 2)), 1);
    EXPECT_EQ(t.GetMagNoArch(1), 12);
    EXPECT_EQ(t.GetSlideCommentOfProgNo(5), "Tal");
    EXPECT_EQ(t.GetMagNoOfProgNo(5), 2);
    EXPECT_DOUBLE_EQ(t.GetTimer(2), 8.0);
    EXPECT_TRUE(t.GetPause(3));

    // Exported again, the step lines are those of the file (the marks went into the slots).
    window.UpdateActionStates(true);
    ASSERT_TRUE(exportAction->isEnabled());
    const QString exported = root + "DiaShows/RozAzuv/Again.dpd";
    window.RozAzuvActions->ExportAnswer = [&](const QString&) { return exported; };
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::ExportDoneText);
        exportAction->trigger();
    }
    QByteArray expected = StepLines();
    expected.replace("/c Dia-Magazin 12; Gipfel", "/c Gipfel").replace("/c Alpen /fHF", "/c Alpen");
    const QByteArray written = ReadBytes(exported);
    // The notes, the import note among them, on one line.
    const QByteArray head =
        "/h1 Alpen\r\n/h2 Sommer  Diese *.cvl-Datei wurde aus der RozAzuv-Datei \"" + source.toUtf8() + "\" mit dem Zeitstempel ";
    EXPECT_TRUE(written.startsWith(head)) << written.toStdString();
    EXPECT_TRUE(written.endsWith(expected)) << written.toStdString();
    EXPECT_FALSE(session.State.DocumentModified());
    session.Documents.FileCloseExecute();
}
