#pragma once
// Test support: a walk over every window and dialog of the program, each opened as the program
// opens it (a menu action, a window's button, Qt's file, colour, print and input dialogs as the
// program sets them up), handed to `Look` while it stands and closed again. A modal window is
// looked at from the event loop its opening runs; where an opening brings up one modal window
// after the other (a new show's description before its file dialog), each of them. The program's
// messages are left to the script (ScriptedDialogs). The walk runs
// on a started main window with a small show open.
//
//   TWindowWalk walk(*shell.Window, dialogs);
//   walk.Look = [&](QWidget* w, const char* name) { ... };
//   walk.Run();

#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "audio/AudioChannelInfo.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormAudioProperties.h"
#include "audio/ui/FormAudioRecorder.h"
#include "audio/ui/FormID3TagInfo.h"
#include "audio/ui/FormSelectAudioChannel.h"
#include "common/DialogScript.h"
#include "common/ui/ShowMessageBox.h"
#include "common/ui/WhileModal.h"
#include "editing/ui/FormLightTable.h"
#include "editing/ui/FormLightTableComment.h"
#include "editing/ui/FormMagazineChange.h"
#include "editing/ui/FormMoveSlideGroup.h"
#include "editing/ui/FormSelectMagType.h"
#include "editing/ui/FormShiftProtocol.h"
#include "editing/ui/FormShiftSlides.h"
#include "editing/ui/FormShowPicture.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ShowSession.h"
#include "files/ui/FormFileInfo.h"
#include "files/ui/FormSplitSlideShow.h"
#include "files/ui/SplitJoinActions.h"
#include "graph/ui/FormScreenSimulation.h"
#include "graph/ui/FormShowImage.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/LightFunctionWindows.h"
#include "model/ui/FormGridDisplay.h"
#include "model/ui/GridEditors.h"
#include "projector/ui/FormCOMPortConfiguration.h"
#include "projector/ui/FormCOMPortMonitor.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/FormSlidePropertiesLiveMode.h"
#include "projector/ui/FormSlideShowTransfer.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>

struct TWindowWalk {
    TWindowWalk(TCarvelin& window, ScriptedDialogs& dialogs) : Window(window), Dialogs(dialogs) {}

    TCarvelin& Window;
    ScriptedDialogs& Dialogs;
    // Runs while each window stands, with the window and a short name of it.
    std::function<void(QWidget*, const char*)> Look;
    // As on a desktop, where the window manager hands the activation about: each opening comes
    // from a window the user made the active one first (a click into it), and a window that does
    // not block the others is shown as the program shows it from a user's action, raised and
    // made the active one.
    bool ActLikeTheUser = false;
    std::set<const QWidget*> Walked;

    void LookAt(QWidget* w, const char* name)
    {
        ASSERT_TRUE(w) << name;
        Walked.insert(w);
        QApplication::processEvents();
        if (Look)
            Look(w, name);
    }
    // Opens a modal window, looks at it and closes it; where the opening brings up one modal
    // window after the other, each of them. `inside` (where given) runs in the first one instead
    // of closing it: an opening of what the window opens in its turn.
    void Modal(const std::function<void()>& open, const char* name, const std::function<void(QWidget*)>& inside = {},
               QWidget* from = nullptr)
    {
        ActIn(from ? from : QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &Window);
        int looked = 0;
        bool busy = false;
        // The modal windows that stand already (the one an opening inside another comes from).
        std::set<const QWidget*> standing;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                standing.insert(w);
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            // The program's messages are the script's to answer.
            if (busy || !m || !m->isVisible() || standing.count(m) || qobject_cast<QMessageBox*>(m))
                return;
            busy = true;
            ++looked;
            LookAt(m, name);
            if (inside && looked == 1) {
                poll.stop();
                inside(m);
                poll.start();
            }
            if (m->isVisible()) {
                m->close();
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
            }
            busy = false;
        });
        poll.start();
        open();
        poll.stop();
        EXPECT_GT(looked, 0) << name << " did not open";
    }
    // Shows a window that does not block the others, looks at it and closes it.
    void Shown(QWidget* w, const char* name)
    {
        ASSERT_TRUE(w) << name;
        ShowAsTheProgram(w);
        LookAt(w, name);
        w->close();
    }
    void ShowAsTheProgram(QWidget* w)
    {
        w->show();
        if (ActLikeTheUser) {
            w->raise();
            w->activateWindow();
        }
    }
    // The window made the active one, as the user's click into it makes it.
    void ActIn(QWidget* w)
    {
        if (!ActLikeTheUser || !w || !w->isVisible() || QApplication::activeWindow() == w)
            return;
        w->raise();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            ADD_FAILURE() << w->windowTitle().toStdString() << " did not become active";
    }
    void Trigger(TActionId id)
    {
        ActIn(&Window);
        Window.Action(id)->setEnabled(true);
        Window.Action(id)->trigger();
    }

    // The whole walk: the main window with each editor entered, then every window and dialog.
    void Run()
    {
        Window.GridEditors->DBGridMagazineEnter();
        LookAt(&Window, "Carvelin");
        Window.GridEditors->DBGridSlideEnter();
        LookAt(&Window, "Carvelin");
        Window.GridEditors->DBGridTimelineEnter();
        LookAt(&Window, "Carvelin");

        const struct {
            TActionId Id;
            const char* Name;
        } actions[] = {
            {TActionId::SlideShowDefaultValues, "Voreinstellungen"},
            {TActionId::ScreenCalculator, "Leinwand-Rechner"},
            {TActionId::SetScreenBrightness, "Display-Helligkeit"},
            {TActionId::EditGoto, "Gehe zu"},
            {TActionId::EditSearch, "Suchen"},
            {TActionId::SlideShowDescription, "Beschreibung"},
            {TActionId::TimelineEditDissolveProperties, "Überblendung"},
            {TActionId::SlideShowReport, "Berichte"},
            {TActionId::TimelineScaleSlideShow, "Skalieren"},
            {TActionId::TimelineShowSlideOrder, "Dia-Reihenfolge"},
            {TActionId::SlideShowInfo, "Dia-Show-Info"},
            {TActionId::Info, "Info"},
            {TActionId::SlideShowWizard, "Wizard"},
            {TActionId::SearchForUpdates, "Updates"},
        };
        Dialogs.Answer(mrOk, QStringLiteral("Beim Skalieren"));
        for (const auto& a : actions)
            Modal([&] { Trigger(a.Id); }, a.Name);
        // The serial port's window as the settings dialog opens it.
        Modal([&] { Trigger(TActionId::SlideShowDefaultValues); }, "Voreinstellungen",
              [&](QWidget*) {
                  Window.FormDefaultValues->ButtonCOMPortConfiguration->setEnabled(true);
                  Modal([&] { Window.FormDefaultValues->ButtonCOMPortConfiguration->click(); }, "COM-Port");
              });
        Modal([&] { FormSelectMagTypeInstance()->exec(); }, "Magazin-Typ");
        Shown(FormMagazineChangeInstance(), "Magazinwechsel");
        Modal([&] { Window.SlideShiftActions->FormShiftSlides()->exec(); }, "Verschieben");
        Modal([&] { Window.SlideShiftActions->FormMoveSlideGroup()->exec(); }, "Dia-Gruppe verschieben");
        Shown(Window.SlideShiftActions->FormShiftProtocol(), "Verschiebe-Protokoll");
        Modal([&] { Window.SplitJoinActions->FormSplitSlideShow().exec(); }, "Teilen");
        Modal([&] { Window.FormTimelineGraph->FormAudioProperties()->exec(); }, "Audio-Eigenschaften");
        Modal([&] { Window.FormRemoteControl->FormSlidePropertiesLiveMode()->exec(); }, "Live-Modus");
        {
            AudioChannelInfo track;
            Modal([&] { TFormID3TagInfo f(track, &Window); f.exec(); }, "Audio-Info");
        }
        Modal([&] { TFormSelectAudioChannel f(&Window); f.exec(); }, "Audio-Kanal");
        Modal([&] { Window.FormCOMPortConfiguration->ShowModal(); }, "COM-Port");
        Shown(Window.FormCOMPortMonitor.get(), "COM-Port-Monitor");
        Shown(Window.FormSlideShowTransfer.get(), "Übertragung");
        Modal([&] { Window.FormFileInfo->ShowModal(); }, "Datei-Info");
        if (!FormWait)
            new TFormWait(&Window);
        Shown(FormWait, "Bitte warten");
        Modal([&] { FormTimelineCheckDissolve->ShowModal(); }, "Timeline-Check");
        for (TEditorGrid kind : {egMagazine, egSlide, egTimeline})
            Shown(Window.GridEditors->FormGridDisplay(kind), "Spalten");
        // The light-function windows of each kind, from the timeline's cell.
        TShowTables& t = Window.Session->ShowTables;
        for (const char* code : {"0", "1", "2", "3", "5", "6"}) {
            t.SetProgStepField(1, "LightFunction", true, code);
            t.GotoProgStep(1, true, false);
            Modal([&] { Window.LightFunctionWindows->DBGridTimelineEditButtonClick(); }, "Lichtfunktion");
        }
        Modal([&] { Window.LightFunctionWindows->FormShowImage()->ShowModal(); }, "Bild");
        Window.GridEditors->DBGridMagazineEnter();
        Window.UpdateActionStates(true);
        Trigger(TActionId::LightTable);
        LookAt(Window.FormLightTable.get(), "Leuchtpult");
        Modal([&] { Window.FormLightTable->FormLightTableComment()->exec(); }, "Leuchtpult-Kommentar", {},
              Window.FormLightTable.get());
        Window.FormLightTable->close();
        Trigger(TActionId::SlideShowPicture);
        Shown(Window.FormShowPicture.get(), "Bilder");
        // The show windows; the remote control tells first that no projector answers.
        Dialogs.Answer(mrOk, QStringLiteral("keine Verbindung zum Projektor"));
        Shown(Window.FormRemoteControl.get(), "Fernbedienung");
        Trigger(TActionId::TimelineGraph);
        LookAt(Window.FormTimelineGraph.get(), "Timeline-Grafik");
        // The graph's colour and font-size dialogs (Qt's, set up by the program).
        for (TGraphActionId id : {TGraphActionId::SetColorBackground, TGraphActionId::SetFontSize})
            Modal(
                [&] {
                    Window.FormTimelineGraph->Action(id)->setEnabled(true);
                    Window.FormTimelineGraph->Action(id)->trigger();
                },
                "Grafik-Dialog", {}, Window.FormTimelineGraph.get());
        Shown(Window.FormScreenSimulation.get(), "Leinwand-Simulation");
        Window.FormTimelineGraph->close();
        Trigger(TActionId::AudioPlayer);
        TFormAudioPlayerPro* player = Window.AudioPlayerWindow.get();
        LookAt(player, "Audio-Player");
        player->EditPlayListExecute(nullptr);
        Shown(player->PlayListWindow.get(), "Play-Liste");
        player->close();
        Trigger(TActionId::AudioRecorder);
        LookAt(Window.AudioRecorderWindow.get(), "Audio-Recorder");
        Window.AudioRecorderWindow->close();
        // The help, and a message with every button a message may have.
        Window.ShowHelp(HelpContents, 0);
        Shown(Window.FormHelp, "Hilfe");
        WhileModal([&] {
            QWidget* box = QApplication::activeModalWidget();
            LookAt(box, "Meldung");
            box->close();
        });
        ShowMessageBox(QStringLiteral("Frage"), mtConfirmation, mbYes | mbNo | mbCancel | mbYesToAll | mbNoToAll | mbOK);
        // The long-message window as the folder list, and the print dialog it opens.
        Trigger(TActionId::ShowFilePaths);
        ASSERT_TRUE(FormLongMessage);
        LookAt(FormLongMessage, "Datei-Pfade");
        Modal([&] { FormLongMessage->ButtonPrint->click(); }, "Drucken", {}, FormLongMessage);
        FormLongMessage->close();
        // The file dialogs, each cancelled: the show's own, the pictures', the file tools', the
        // exchange files' and the settings files'. The show stays open behind them.
        Dialogs.Answer(mrOk, QStringLiteral("keine *.cvl-Dateien"));
        Dialogs.Answer(mrOk, QStringLiteral("zusammenzufügenden"));
        for (TActionId id : {TActionId::FileOpen, TActionId::FileSaveAs, TActionId::FileRestore, TActionId::FileArchive,
                             TActionId::FileUnarchive, TActionId::FileSlideShowJoin, TActionId::FileImportRozAzuvFile,
                             TActionId::FileExportRozAzuvFile, TActionId::FileImportDefaults,
                             TActionId::FileExportDefaults})
            Modal([&] { Trigger(id); }, ActionName(id));
        Window.GridEditors->DBGridSlideEnter();
        Modal([&] { Trigger(TActionId::SlideSearchPicture); }, "Bild suchen");
        Window.GridEditors->DBGridTimelineEnter();
        Modal([&] { Trigger(TActionId::TimelineSearchAudio); }, "Audio suchen");
    }
};
