// The main window's menus, tool bars and status bar. The actions carry their captions and
// shortcuts; an action whose handler belongs to a later part of the program stays disabled
// until that part connects it.

#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/ProgramBitmaps.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include "model/ui/DbAltGrid.h"
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

struct TActionDef {
    const char* name;
    const char* caption;
    const char* shortcut; // "" for none
};

// The shortcuts are written in Qt's portable (English) form: reading them that way skips the
// look-up of every key name in the installed translations, which the native form does.
QKeySequence ShortcutOf(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

// Captions and shortcuts as the menus show them.
const TActionDef ActionDefs[] = {
    {"FileNew", "&Neu", ""},
    {"FileOpen", "Ö&ffnen ...", ""},
    {"FileReOpen", "&Wieder öffnen", ""},
    {"FileSave", "&Speichern", ""},
    {"FileSaveAs", "Speichern &unter ...", ""},
    {"FileClose", "S&chließen", ""},
    {"FileRestore", "&Restaurieren ...", ""},
    {"FileDeleteBackupFiles", "Backup-Dateien l&öschen ...", ""},
    {"FileSlideShowSplit", "Dia-Show zerle&gen", ""},
    {"FileSlideShowJoin", "Dia-Show &zusammenfügen", ""},
    {"FileArchive", "*.cvl-Dateien arc&hivieren ...", ""},
    {"FileUnarchive", "Archiv-Da&tei wieder einspielen ...", ""},
    {"FileImportRozAzuvFile", "&RozAzuv-Datei ...", ""},
    {"FileImportDefaults", "&Voreinstellungen ...", ""},
    {"FileExportRozAzuvFile", "&RozAzuv-Datei ...", ""},
    {"FileExportDefaults", "&Voreinstellungen ...", ""},
    {"FileExit", "&Beenden", ""},
    {"EditUndo", "&Rückgängig (Undo)", ""},
    {"EditRedo", "&Widerrufen (Redo)", ""},
    {"DiscardUndoList", "Undo-&Liste verwerfen", ""},
    {"EditSearch", "&Suchen", "Ctrl+F"},
    {"EditGoto", "&Gehe zu ...", "Ctrl+G"},
    {"SlideShowDescription", "&Beschreibung der Dia-Show", ""},
    {"SlideShowDefaultValues", "&Voreinstellungen der Dia-Show", "Alt+V"},
    {"SlideShowInfo", "Dia-Show-&Info", ""},
    {"SlideShowReport", "Be&richt zur Dia-Show", ""},
    {"SlideShowPicture", "Bi&lder anzeigen", "Alt+L"},
    {"SlideShowHelpShortCuts", "T&astaturkürzel", ""},
    {"SlideShowWizard", "Dia-Show-&Wizard", "Alt+W"},
    {"MagazineSelectAll", "Alle Magazine &selektieren", ""},
    {"MagazineSelectNone", "Alle Magazine &deselektieren", ""},
    {"MagazineInsert", "Magazin &einfügen", ""},
    {"MagazineAppend", "Magazin &anfügen", ""},
    {"MagazineInsertEmpty", "Leeres Magazin e&infügen", ""},
    {"MagazineAppendEmpty", "Leeres Magazin a&nfügen", ""},
    {"MagazineDeleteActual", "Aktuelles Magazin &löschen", ""},
    {"MagazineDeleteSelected", "Selektierte Magazine l&öschen", ""},
    {"MagazineDeleteAll", "Alle Magazine lös&chen", ""},
    {"MagazineChangeType", ">> &Rollei-Koppelmagazine", ""},
    {"MagazineAdoptSlideComments", "Dia-Kommentare &übernehmen", ""},
    {"MagazineShowAllColumns", "Alle Spalten an&zeigen", ""},
    {"MagazineHideAllColumns", "Alle Spalten verstec&ken", ""},
    {"MagazineTitleClick", "&Fenster vergrößern/verkleinern", ""},
    {"MagazineToggleEditorWidth", "Fenster&breite vergrößern/verkleinern", ""},
    {"MagazineColumnWidths", "Dialog für Anzeige der Spalten", ""},
    {"MagazineHelpShortCuts", "&Tastaturkürzel", ""},
    {"SlideShiftToFront", "Alle Dias nach vorn &verschieben", "Shift+PgUp"},
    {"SlideShiftToRear", "Alle Dias nach &hinten verschieben", "Shift+PgDown"},
    {"SlideUnmarkNotUsedSlides", "Nicht benutzte Dias de&markieren", "Ctrl+M"},
    {"SlideCloseGaps", "&Lücken schließen", "Ctrl+L"},
    {"SlideMoveSlideGroup", "&Gruppe von Dias verschieben", "Ctrl+G"},
    {"SlideShiftProtocolBeg", "... &starten", ""},
    {"SlideShiftProtocolEnd", "... &abschließen", ""},
    {"SlideShiftProtocolShow", "... an&zeigen", ""},
    {"SlideShiftProtocolDelete", "... &löschen", ""},
    {"SlideSelectAll", "&Alle Dia-Fächer selektieren", "Ctrl+A"},
    {"SlideSelectOccupied", "&Belegte Dia-Fächer selektieren", "Ctrl+B"},
    {"SlideSelectOccupiedAndNotUsed", "Belegte und &nicht benutzte Dia-Fächer selektieren",
     "Ctrl+N"},
    {"SlideSelectNone", "Alle Dia-Fächer &deselektieren", "Ctrl+D"},
    {"SlideAdoptLastSlideComment", "Letzten Dia-&Kommentar übernehmen", "Alt+K"},
    {"SlideFillWithLastSlideComment", "Mit letztem Dia-K&ommentar auffüllen", "Ctrl+Alt+K"},
    {"SlideShowQueryForSlideComment", "\"Dia-Kommentar übernehmen?\" anzeigen?", ""},
    {"SlideSearchPicture", "B&ild-Datei(en) zum Dia suchen", "Ctrl+I"},
    {"SlideRemovePicture", "Bild-Datei(en) zum Dia &entfernen", "Ctrl+E"},
    {"SlideRotatePictureClockwise", "Bild um 90° im Uhrzeigersinn drehen", "Ctrl+U"},
    {"SlideRotatePictureCounterClockwise", "Bild um 90° entgegen dem Uhrzeigersinn drehen",
     "Ctrl+Alt+U"},
    {"SlideInsertToTimeline", "Dias vor dem &Cursor in die Timeline einfügen", "Ins"},
    {"SlideAppendToTimeline", "Dias am Ende der Timeline anf&ügen", "Ctrl+Ins"},
    {"SlideGotoCorrProgStep", "Zum zugehörigen Programm-Schritt gehen", "F11"},
    {"SlideTitleClick", "&Fenster vergrößern/verkleinern", "F5"},
    {"SlideToggleEditorWidth", "Fensterbreite vergr&ößern/verkleinern", "F6"},
    {"SlideColumnWidths", "Dialog für Anzeige der Spalten", "F7"},
    {"SlideHelpShortCuts", "&Tastaturkürzel", "Shift+F1"},
    {"TimelineSelectAll", "&Alle Programm-Schritte selektieren", "Ctrl+A"},
    {"TimelineSelectNone", "Alle Programm-Schritte &deselektieren", "Ctrl+D"},
    {"TimelineShiftProgStepsToFront", "Selektierte Programm-Schritte nach &vorn verschieben",
     "Shift+PgUp"},
    {"TimelineShiftProgStepsToRear", "Selektierte Programm-Schritte nach &hinten verschieben",
     "Shift+PgDown"},
    {"TimelineDeleteActualProgStep", "A&ktuellen Programm-Schritt löschen", "Alt+Del"},
    {"TimelineDeleteSelectedProgSteps", "&Selektierte Programm-Schritte löschen", "Ctrl+Del"},
    {"TimelineDeleteAllProgSteps", "Alle Programm-Schritte l&öschen", "Shift+Del"},
    {"TimelineGotoCorrSlide", "Zum zugehörigen Dia gehen", "F11"},
    {"TimelineEditDissolveProperties", "&Überblend-Eigenschaften editieren", "Ctrl+U"},
    {"TimelineCheck", "&Timeline-Check", "Ctrl+T"},
    {"TimelineGraph", "Timeline &grafisch darstellen", "Alt+G"},
    {"TimelineScaleSlideShow", "D&ia-Show skalieren", ""},
    {"TimelineShowSlideOrder", "Dia-&Reihenfolge anzeigen", ""},
    {"TimelinePlayAudio", "Audio-Datei zum Programm-Schritt abspielen", "Ctrl+P"},
    {"TimelineSearchAudio", "Audio-Datei zum Programm-Schritt suchen", "Ctrl+I"},
    {"TimelineRemoveAudio", "Audio-Datei zum Programm-Schritt entfernen", "Ctrl+E"},
    {"TimelineShowAllColumns", "Alle Spalten an&zeigen", ""},
    {"TimelineHideAllColumns", "Alle Spalten verste&cken", ""},
    {"TimelinePrevPositionMarker", "Zum vorhergehenden Positions-Marker gehen", "Shift+F9"},
    {"TimelineNextPositionMarker", "Zum nachfolgenden Positions-Marker gehen", "Shift+F10"},
    {"TimelineTogglePositionMarker", "Positions-Marker toggeln (setzen/entfernen)",
     "Ctrl+Shift+F9"},
    {"TimelineDeleteAllPositionMarkers", "Alle Positions-Marker entfernen", "Ctrl+Shift+F10"},
    {"TimelineTitleClick", "&Fenster vergrößern/verkleinern", "F5"},
    {"TimelineColumnWidths", "Dialog für Anzeige der Spalten", "F7"},
    {"TimelineHelpShortCuts", "Tastat&urkürzel", "Shift+F1"},
    {"ProjectorActivate", "&Projektor aktivieren", ""},
    {"ProjectorFirmwareVersion", "Firmware-&Version", ""},
    {"ProjectorRemoteControl", "&Fernbedienung / Dia-Show ...", ""},
    {"LightTable", "Leuchtp&ult", ""},
    {"AudioPlayer", "Audio-&Player", ""},
    {"AudioRecorder", "Audio-&Recorder", ""},
    {"ScreenCalculator", "&Leinwand-Rechner", ""},
    {"SetScreenBrightness", "Display-&Helligkeit setzen", ""},
    {"HelpContents", "&Inhalt ...", "F1"},
    {"HelpSearch", "&Suchen ...", ""},
    {"HelpNews", "Was ist &neu?", ""},
    {"HelpTipsAndTricks", "&Tips und Tricks", ""},
    {"HelpSchedule", "Fahr&plan zu fertigen Dia-Show", ""},
    {"Info", "In&fo ...", ""},
    {"ShowFilePaths", "Datei-Pfade an&zeigen", ""},
    {"SearchForUpdates", "&Updates suchen, dowloaden, installieren ...", ""},
    {"RestoreTopMostForms", "Ver&deckte Fenster nach vorn bringen", ""},
};

struct TOptionDef {
    const char* name;
    const char* caption;
    const char* hint;
    const char* shortcut;
};

const TOptionDef OptionDefs[] = {
    {"MenuShowSlideShowDescrAtOpen", "\"Dia-Show-Beschreibung\" anzeigen",
     "Den Dialog \"Beschreibung der Dia-Show\" beim Öffnen einer neuen oder bereits "
     "vorhandenen Datei automatisch anzeigen", ""},
    {"MenuCreateBackupFile", "Backu&p-Datei erzeugen", "Backup-Datei der geöffneten Datei erzeugen",
     ""},
    {"MenuExcludeMediaFiles", "Medien-Dateien &ausschließen",
     "Medien-Dateien (Bild- und Audio-Dateien) beim Öffnen und Speichern ausschließen", ""},
    {"MenuHideMediaDirs", "Medien-Verzeichnisse &verstecken",
     "Die Medien-Verzeichnisse (Bilder, Audio) verstecken/sichtbar machen", ""},
    {"MenuUseUndoRedo", "Undo/Redo &verwenden",
     "Undo- und Redo-Funktionalität verwenden (empfohlen)", ""},
    {"MenuAutomaticScrolling", "A&utomatisches Scrollen",
     "Automatisches Scrollen im Magazin-, Dia- und Timeline-Editor", ""},
    {"MenuAutomaticFocusing", "Automatische &Fokussierung",
     "Automatische Fokussierung der Tabellen bei Mausbewegung", ""},
    {"MenuShowSchedule", "\"Fahrplan zur fertigen Dia-Show\" anzeigen",
     "Bei \"Datei/Neu\" und \"Datei/Öffnen\": Hilfe-Seite \"Fahrplan zur fertigen Dia-Show\" "
     "anzeigen", ""},
    {"MenuWindowsXPStyle", "Windows &XP Stil", "Windows-Steuerelemente im Windows XP Stil (langsam!)",
     "F12"},
};

} // namespace

void TCarvelin::BuildMainMenu()
{
    for (const TActionDef& def : ActionDefs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        if (*def.shortcut)
            action->setShortcut(ShortcutOf(def.shortcut));
        action->setEnabled(false); // connected and enabled by the part that owns it
        Actions.insert(action->objectName(), action);
    }
    for (const TOptionDef& def : OptionDefs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(def.name));
        action->setCheckable(true);
        action->setStatusTip(QString::fromUtf8(def.hint));
        if (*def.shortcut)
            action->setShortcut(ShortcutOf(def.shortcut));
        Actions.insert(action->objectName(), action);
    }
    // The balloon option belongs to the window services.
    if (MenuUseBalloonTips)
        Actions.insert(QStringLiteral("MenuUseBalloonTips"), MenuUseBalloonTips);
    // The XP menu style has no meaning here: the item keeps its stored state only.
    Action(QStringLiteral("MenuWindowsXPStyle"))->setEnabled(false);

    // The handlers this window owns.
    QAction* exit = Action(QStringLiteral("FileExit"));
    exit->setEnabled(true);
    connect(exit, &QAction::triggered, this, [this] { FileExitExecute(); });
    const struct {
        const char* name;
        int command, topic;
    } help[] = {{"HelpContents", 3, 0}, {"HelpSearch", 257, 0}, {"HelpNews", 1, 34},
                {"HelpTipsAndTricks", 1, 57}, {"HelpSchedule", 1, 46}};
    for (const auto& h : help) {
        QAction* action = Action(QString::fromLatin1(h.name));
        action->setEnabled(true);
        const int command = h.command, topic = h.topic;
        connect(action, &QAction::triggered, this, [this, command, topic] { ShowHelp(command, topic); });
    }
    QAction* paths = Action(QStringLiteral("ShowFilePaths"));
    paths->setEnabled(true);
    connect(paths, &QAction::triggered, this, [this] { ShowFilePathsExecute(); });
    connect(Action(QStringLiteral("MenuUseUndoRedo")), &QAction::triggered, this,
            [this] { DefaultValues.UseUndoRedo = !DefaultValues.UseUndoRedo; });
    connect(Action(QStringLiteral("MenuShowSchedule")), &QAction::triggered, this,
            [this](bool checked) { DefaultValues.ShowSchedule = checked; });
    connect(MenuUseBalloonTips, &QAction::triggered, this, [this](bool checked) {
        if (!checked)
            CloseBalloonTips(false);
    });

    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                menu->addSeparator();
            else
                menu->addAction(Action(QString::fromLatin1(name)));
        }
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuMain"));
    MenuFile = bar->addMenu(QStringLiteral("&Datei"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    add(MenuFile, {"FileNew", "FileOpen", "FileReOpen", "FileSave", "FileSaveAs", "FileClose", "",
                   "FileRestore", "FileDeleteBackupFiles", "", "FileSlideShowSplit",
                   "FileSlideShowJoin", "", "FileArchive", "FileUnarchive", ""});
    QMenu* import = MenuFile->addMenu(QStringLiteral("&Importieren"));
    import->setObjectName(QStringLiteral("MenuImport"));
    add(import, {"FileImportRozAzuvFile", "FileImportDefaults"});
    QMenu* exportMenu = MenuFile->addMenu(QStringLiteral("&Exportieren"));
    exportMenu->setObjectName(QStringLiteral("MenuExport"));
    add(exportMenu, {"FileExportRozAzuvFile", "FileExportDefaults"});
    add(MenuFile, {"", "MenuShowSlideShowDescrAtOpen", "MenuCreateBackupFile",
                   "MenuExcludeMediaFiles", "MenuHideMediaDirs", "", "FileExit"});

    MenuEdit = bar->addMenu(QStringLiteral("&Bearbeiten"));
    MenuEdit->setObjectName(QStringLiteral("MenuEdit"));
    add(MenuEdit, {"MenuUseUndoRedo", "EditUndo", "EditRedo", "DiscardUndoList", "", "EditSearch",
                   "EditGoto", "", "MenuAutomaticScrolling", "MenuAutomaticFocusing",
                   "MenuUseBalloonTips"});

    MenuSlideShow = bar->addMenu(QStringLiteral("Dia-&Show"));
    MenuSlideShow->setObjectName(QStringLiteral("MenuSlideShow"));
    add(MenuSlideShow, {"SlideShowDescription", "SlideShowDefaultValues", "SlideShowInfo",
                        "SlideShowReport", "SlideShowPicture", "", "SlideShowHelpShortCuts", "",
                        "SlideShowWizard", ""});
    QMenu* magazines = MenuSlideShow->addMenu(QStringLiteral("&Magazine"));
    add(magazines, {"MagazineSelectAll", "MagazineSelectNone", "", "MagazineInsert",
                    "MagazineAppend", "MagazineInsertEmpty", "MagazineAppendEmpty", "",
                    "MagazineDeleteActual", "MagazineDeleteSelected", "MagazineDeleteAll", "",
                    "MagazineChangeType", "MagazineAdoptSlideComments", "",
                    "MagazineShowAllColumns", "MagazineHideAllColumns", "", "MagazineTitleClick",
                    "MagazineToggleEditorWidth", "", "MagazineColumnWidths", "",
                    "MagazineHelpShortCuts"});
    QMenu* slides = MenuSlideShow->addMenu(QStringLiteral("&Dias"));
    add(slides, {"SlideShiftToFront", "SlideShiftToRear", "SlideUnmarkNotUsedSlides",
                 "SlideCloseGaps", "SlideMoveSlideGroup"});
    QMenu* protocol = slides->addMenu(QStringLiteral("Verschiebe-&Protokoll ..."));
    add(protocol, {"SlideShiftProtocolBeg", "SlideShiftProtocolEnd", "SlideShiftProtocolShow",
                   "SlideShiftProtocolDelete"});
    add(slides, {"", "SlideSelectAll", "SlideSelectOccupied", "SlideSelectOccupiedAndNotUsed",
                 "SlideSelectNone", "", "SlideAdoptLastSlideComment",
                 "SlideFillWithLastSlideComment", "SlideShowQueryForSlideComment", "",
                 "SlideShowPicture", "SlideSearchPicture", "SlideRemovePicture",
                 "SlideRotatePictureClockwise", "SlideRotatePictureCounterClockwise", "",
                 "SlideInsertToTimeline", "SlideAppendToTimeline", "SlideGotoCorrProgStep", "",
                 "SlideTitleClick", "SlideToggleEditorWidth", "", "SlideColumnWidths", "",
                 "SlideHelpShortCuts"});
    QMenu* timeline = MenuSlideShow->addMenu(QStringLiteral("&Timeline"));
    add(timeline, {"TimelineSelectAll", "TimelineSelectNone", "", "TimelineShiftProgStepsToFront",
                   "TimelineShiftProgStepsToRear", "", "TimelineDeleteActualProgStep",
                   "TimelineDeleteSelectedProgSteps", "TimelineDeleteAllProgSteps", "",
                   "TimelineGotoCorrSlide", "TimelineEditDissolveProperties", "", "TimelineCheck",
                   "TimelineGraph", "TimelineScaleSlideShow", "TimelineShowSlideOrder", "",
                   "SlideShowPicture", "", "TimelinePlayAudio", "TimelineSearchAudio",
                   "TimelineRemoveAudio", "", "TimelineShowAllColumns", "TimelineHideAllColumns",
                   "", "TimelinePrevPositionMarker", "TimelineNextPositionMarker",
                   "TimelineTogglePositionMarker", "TimelineDeleteAllPositionMarkers", "",
                   "TimelineTitleClick", "", "TimelineColumnWidths", "", "TimelineHelpShortCuts"});

    MenuProjectorControl = bar->addMenu(QStringLiteral("&Projektorsteuerung"));
    MenuProjectorControl->setObjectName(QStringLiteral("MenuProjectorControl"));
    add(MenuProjectorControl, {"ProjectorActivate", "ProjectorFirmwareVersion",
                               "ProjectorRemoteControl"});
    MenuTools = bar->addMenu(QStringLiteral("&Tools"));
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    add(MenuTools, {"LightTable", "AudioPlayer", "AudioRecorder", "ScreenCalculator",
                    "SetScreenBrightness"});
    MenuHelp = bar->addMenu(QStringLiteral("&Hilfe"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    add(MenuHelp, {"HelpContents", "HelpSearch", "HelpNews", "HelpTipsAndTricks", "HelpSchedule",
                   "", "Info", "", "ShowFilePaths", "SearchForUpdates", "MenuShowSchedule",
                   "RestoreTopMostForms", "", "MenuWindowsXPStyle"});
}

void TCarvelin::ShowFilePathsExecute()
{
    const QString text =
        QStringList{QStringLiteral("Archiv:\t\t\t") + ArchiveDir,
                    QStringLiteral("Audio-Recorder:\t\t") + AudioRecorderDir,
                    QStringLiteral("Dia-Shows:\t\t") + SlideShowsDir,
                    QString::fromUtf8("Platzhalter für Bilder:\t") + PlaceHolderDir,
                    QStringLiteral("Play-Listen:\t\t") + PlayListsDir}
            .join(QLatin1Char('\n')) +
        QStringLiteral("\n\n") +
        QStringLiteral("Klicken Sie in eine Zeile, um das betreffende Verzeichnis im Explorer zu öffnen!");
    if (!FormLongMessage)
        FormLongMessage = new TFormLongMessage(this);
    FormLongMessage->MessageKind = 2;
    FormLongMessage->setWindowTitle(QStringLiteral("Datei-Pfade"));
    FormLongMessage->SetMessageText(text);
    FormLongMessage->show();
}

namespace {

QToolBar* NewToolBar(const QString& name, QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return bar;
}

// Pushes the following buttons to the right edge (the stretched separator).
void AddStretch(QToolBar* bar, const QString& name)
{
    auto* spacer = new QWidget(bar);
    spacer->setObjectName(name);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
}

QTableView* NewGrid(const QString& name, QWidget* parent)
{
    const TEditorGrid kind = name == u"DBGridMagazine" ? egMagazine
                             : name == u"DBGridSlide"  ? egSlide
                                                       : egTimeline;
    auto* grid = new TDbAltGrid(kind, parent);
    grid->setObjectName(name);
    return grid;
}

} // namespace

void TCarvelin::BuildToolBars()
{
    auto add = [this](QToolBar* bar, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                bar->addSeparator();
            else
                bar->addAction(Action(QString::fromLatin1(name)));
        }
    };
    ToolBarMain = NewToolBar(QStringLiteral("ToolBarMain"), this);
    add(ToolBarMain, {"FileNew", "FileOpen", "FileSave", "FileSaveAs", "FileClose", "", "EditUndo",
                      "EditRedo", "", "EditSearch", "EditGoto"});
    AddStretch(ToolBarMain, QStringLiteral("TBSMain_06"));
    auto* version = new QLabel(QStringLiteral("V ") + ProgramVersion() + QStringLiteral(" "), ToolBarMain);
    version->setObjectName(QStringLiteral("BitBtnProgramVersion"));
    ToolBarMain->addWidget(version);
    add(ToolBarMain, {"", "HelpContents"});
    addToolBar(Qt::TopToolBarArea, ToolBarMain);

    ToolBarSlideShow = NewToolBar(QStringLiteral("ToolBarSlideShow"), this);
    add(ToolBarSlideShow, {"SlideShowDescription", "SlideShowDefaultValues", "SlideShowInfo",
                           "SlideShowReport", "SlideShowPicture", "SlideShowWizard", "",
                           "ProjectorActivate", "ProjectorRemoteControl", "", "LightTable",
                           "AudioPlayer", "AudioRecorder"});
    AddStretch(ToolBarSlideShow, QStringLiteral("TBSSlideShow_04"));
    add(ToolBarSlideShow, {"SlideShowHelpShortCuts"});
    addToolBar(Qt::TopToolBarArea, ToolBarSlideShow);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central);

    GroupBoxMagazine = new QGroupBox(QStringLiteral("Magazin-Editor"), central);
    GroupBoxMagazine->setObjectName(QStringLiteral("GroupBoxMagazine"));
    ToolBarMagazine = NewToolBar(QStringLiteral("ToolBarMagazine"), GroupBoxMagazine);
    add(ToolBarMagazine, {"MagazineInsert", "MagazineAppend", "MagazineDeleteActual"});
    AddStretch(ToolBarMagazine, QStringLiteral("TBSMagazine_05"));
    add(ToolBarMagazine, {"MagazineHelpShortCuts"});
    DBGridMagazine = NewGrid(QStringLiteral("DBGridMagazine"), GroupBoxMagazine);

    GroupBoxSlide = new QGroupBox(QStringLiteral("Dia-Editor"), central);
    GroupBoxSlide->setObjectName(QStringLiteral("GroupBoxSlide"));
    ToolBarSlide = NewToolBar(QStringLiteral("ToolBarSlide"), GroupBoxSlide);
    add(ToolBarSlide, {"SlideShiftToFront", "SlideShiftToRear", "", "SlideInsertToTimeline",
                       "SlideAppendToTimeline"});
    CheckBoxShowSlidesInAllMagazines = new QCheckBox(QStringLiteral("&Alle Magazine"), ToolBarSlide);
    CheckBoxShowSlidesInAllMagazines->setObjectName(QStringLiteral("CheckBoxShowSlidesInAllMagazines"));
    CheckBoxShowSlidesInAllMagazines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarSlide->addWidget(CheckBoxShowSlidesInAllMagazines);
    add(ToolBarSlide, {"SlideHelpShortCuts"});
    DBGridSlide = NewGrid(QStringLiteral("DBGridSlide"), GroupBoxSlide);

    GroupBoxTimeline = new QGroupBox(QStringLiteral("Timeline-Editor"), central);
    GroupBoxTimeline->setObjectName(QStringLiteral("GroupBoxTimeline"));
    ToolBarTimeline = NewToolBar(QStringLiteral("ToolBarTimeline"), GroupBoxTimeline);
    add(ToolBarTimeline, {"TimelineDeleteActualProgStep", "", "TimelineGraph", "TimelinePlayAudio",
                          "TimelineCheck"});
    AddStretch(ToolBarTimeline, QStringLiteral("TBSTimeline_08"));
    add(ToolBarTimeline, {"TimelineHelpShortCuts"});
    DBGridTimeline = NewGrid(QStringLiteral("DBGridTimeline"), GroupBoxTimeline);

    // Status bar: the hints in panel 0, the file name, date, time and free memory.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    const char* texts[5] = {"Kurzhinweise", "Dateiname", "Datum", "Zeit", "RAM"};
    const int widths[5] = {500, 500, 89, 89, 90};
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i] = new QLabel(QString::fromLatin1(texts[i]), bar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setAlignment(i < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        StatusPanels[i]->setMouseTracking(true);
        if (i == 0)
            bar->addWidget(StatusPanels[i]);
        else
            bar->addPermanentWidget(StatusPanels[i]);
    }
}
