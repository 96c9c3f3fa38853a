// The main window's menus, tool bars and status bar. The actions carry their captions and
// shortcuts; an action whose handler belongs to a later part of the program stays disabled
// until that part connects it.

#include "app/LayoutKey.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DialogParent.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/HelpKeyTables.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/UpDown.h"
#include "model/ui/DbNavigator.h"
#include "projector/ui/FormRemoteControl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include "model/ui/DbAltGrid.h"
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

using A = TActionId;
// A separator in the lists of a menu or a tool bar.
constexpr TActionId Sep = TActionId::Count;

// One row of the table from which BuildMainMenu makes an action. The id alone decides where the
// action is stored, how it is named and which category it gets, so the order of the rows has no
// effect. The three texts must not be null, because the shortcut and the hint are tested by
// reading their first character; leave a text out with "".
struct TActionDef {
    TActionId id;
    // UTF-8 text with the umlauts written out, so it has to be decoded with fromUtf8. An & marks
    // the letter that picks the item in an open menu.
    const char* caption;
    const char* shortcut; // "" for none
    const char* hint;     // the status tip and tool tip; "" for none
};

// The shortcuts are written in Qt's portable (English) form: reading them that way skips the
// look-up of every key name in the installed translations, which the native form does.
QKeySequence ShortcutOf(const char* text)
{
    // The text is decoded as Latin-1 and is meant to be plain key names such as "Ctrl+Shift+F9".
    // The one key that differs with the keyboard layout has no text here: BuildMainMenu sets it
    // from the layout instead.
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

// The actions' captions, shortcuts and hints. (The editors' actions take their shortcuts from
// the editor entered, model/GridRules.h; a few actions change caption and hint with the show's
// state, model/ActionStates.h.)
const TActionDef ActionDefs[] = {
    {A::FileNew, "&Neu", "", ""},
    {A::FileOpen, "Ö&ffnen ...", "", ""},
    {A::FileReOpen, "&Wieder öffnen", "", ""},
    {A::FileSave, "&Speichern", "", ""},
    {A::FileSaveAs, "Speichern &unter ...", "", ""},
    {A::FileClose, "S&chließen", "", ""},
    {A::FileRestore, "&Restaurieren ...", "", "Carvelin-Dateien restaurieren"},
    {A::FileDeleteBackupFiles, "Backup-Dateien l&öschen ...", "", "Backup-Dateien (*.bak) löschen"},
    {A::FileSlideShowSplit, "Dia-Show zerle&gen", "", ""},
    {A::FileSlideShowJoin, "Dia-Show &zusammenfügen", "", ""},
    {A::FileArchive, "*.cvl-Dateien arc&hivieren ...", "",
     "Ganze Verzeichnisse von *.cvl-Dateien archivieren (packen)"},
    {A::FileUnarchive, "Archiv-Da&tei wieder einspielen ...", "",
     "Die in einer Archiv-Datei enthaltenen *.cvl-Dateien entpacken und wieder einspielen"},
    {A::FileImportRozAzuvFile, "&RozAzuv-Datei ...", "", "RozAzuv-Datei importieren"},
    {A::FileImportDefaults, "&Voreinstellungen ...", "", "Voreinstellungen aus Datei importieren"},
    {A::FileExportRozAzuvFile, "&RozAzuv-Datei ...", "", "RozAzuv-Datei exportieren"},
    {A::FileExportDefaults, "&Voreinstellungen ...", "", "Voreinstellungen in Datei exportieren"},
    {A::FileExit, "&Beenden", "", ""},
    {A::EditUndo, "&Rückgängig (Undo)", "", ""},
    {A::EditRedo, "&Widerrufen (Redo)", "", ""},
    {A::DiscardUndoList, "Undo-&Liste verwerfen", "", ""},
    {A::EditSearch, "&Suchen", "Ctrl+F",
     "Datensätze suchen, die einen bestimmten Text im Feld \"Kommentar\" enthalten"},
    {A::EditGoto, "&Gehe zu ...", "Ctrl+G", "Zu einem bestimmten Datensatz gehen"},
    {A::SlideShowDescription, "&Beschreibung der Dia-Show", "",
     "Allgemeine Beschreibung der Dia-Show"},
    {A::SlideShowDefaultValues, "&Voreinstellungen der Dia-Show", "Alt+V",
     "Voreinstellungen der Dia-Show"},
    {A::SlideShowInfo, "Dia-Show-&Info", "", "Allgemeine Informationen zur Dia-Show"},
    {A::SlideShowReport, "Be&richt zur Dia-Show", "",
     "Ausführlichen Bericht zur Dia-Show erzeugen"},
    {A::SlideShowPicture, "Bi&lder anzeigen", "Alt+L", "Bilder zu den Dias anzeigen"},
    {A::SlideShowHelpShortCuts, "Strg-?", "", "Tastaturkürzel für die Dia-Show"},
    {A::SlideShowWizard, "Dia-Show-&Wizard", "Alt+W",
     "Dia-Show-Wizard: Dia-Shows erstellen, fertigstellen oder präsentieren"},
    {A::MagazineSelectAll, "Alle Magazine &selektieren", "", "Alle Magazine selektieren"},
    {A::MagazineSelectNone, "Alle Magazine &deselektieren", "", "Alle Magazine deselektieren"},
    {A::MagazineInsert, "Magazin &einfügen", "", "Magazin vor Cursor einfügen"},
    {A::MagazineAppend, "Magazin &anfügen", "", "Magazin am Ende anfügen"},
    {A::MagazineInsertEmpty, "Leeres Magazin e&infügen", "", "Leeres Magazin vor Cursor einfügen"},
    {A::MagazineAppendEmpty, "Leeres Magazin a&nfügen", "", "Leeres Magazin am Ende anfügen"},
    {A::MagazineDeleteActual, "Aktuelles Magazin &löschen", "", "Aktuelles Magazin löschen"},
    {A::MagazineDeleteSelected, "Selektierte Magazine l&öschen", "",
     "Selektierte Magazine löschen"},
    {A::MagazineDeleteAll, "Alle Magazine lös&chen", "", "Alle Magazine löschen"},
    {A::MagazineChangeType, ">> &Rollei-Koppelmagazine", "", ""},
    {A::MagazineAdoptSlideComments, "Dia-Kommentare &übernehmen", "",
     "Die Kommentare des ersten und letzten Dias eines Magazins als Magazin-Kommentar übernehmen"},
    {A::MagazineShowAllColumns, "Alle Spalten an&zeigen", "",
     "Alle Spalten im Magazin-Editor anzeigen"},
    {A::MagazineHideAllColumns, "Alle Spalten verstec&ken", "",
     "Alle Spalten im Magazin-Editor verstecken"},
    {A::MagazineTitleClick, "&Fenster vergrößern/verkleinern", "",
     "Fenster des Magazin-Editors vergrößern/verkleinern"},
    {A::MagazineToggleEditorWidth, "Fenster&breite vergrößern/verkleinern", "",
     "Fensterbreite des Magazin-Editors vergrößern/verkleinern"},
    {A::MagazineColumnWidths, "Dialog für Anzeige der Spalten", "",
     "Dialog für die Anzeige der Spalten im Magazin-Editor aufrufen"},
    {A::MagazineHelpShortCuts, "&Tastaturkürzel", "", "Tastaturkürzel im Magazin-Editor"},
    {A::SlideShiftToFront, "Alle Dias nach vorn &verschieben", "Shift+PgUp",
     "Alle Dias ab der momentanen Position nach vorn verschieben"},
    {A::SlideShiftToRear, "Alle Dias nach &hinten verschieben", "Shift+PgDown",
     "Alle Dias ab der momentanen Position nach hinten verschieben"},
    {A::SlideUnmarkNotUsedSlides, "Nicht benutzte Dias de&markieren", "Ctrl+M",
     "Alle in der Timeline nicht benutzten Dias als \"Nicht belegt\" markieren"},
    {A::SlideCloseGaps, "&Lücken schließen", "Ctrl+L",
     "Lücken (nicht belegte Dia-Fächer) schließen"},
    {A::SlideMoveSlideGroup, "&Gruppe von Dias verschieben", "Ctrl+G",
     "Ein einzelnes Dia oder eine Gruppe von mehreren zusammenhängenden Dias verschieben"},
    {A::SlideShiftProtocolBeg, "... &starten", "", "Neues Verschiebe-Protokoll anlegen"},
    {A::SlideShiftProtocolEnd, "... &abschließen", "", "Verschiebe-Protokoll abschließen"},
    {A::SlideShiftProtocolShow, "... an&zeigen", "", "Verschiebe-Protokoll anzeigen"},
    {A::SlideShiftProtocolDelete, "... &löschen", "", "Verschiebe-Protokoll löschen"},
    {A::SlideSelectAll, "&Alle Dia-Fächer selektieren", "Ctrl+A", "Alle Dia-Fächer selektieren"},
    {A::SlideSelectOccupied, "&Belegte Dia-Fächer selektieren", "Ctrl+B",
     "Belegte Dia-Fächer selektieren"},
    {A::SlideSelectOccupiedAndNotUsed, "Belegte und &nicht benutzte Dia-Fächer selektieren",
     "Ctrl+N", "Belegte und nicht benutzte Dia-Fächer selektieren"},
    {A::SlideSelectNone, "Alle Dia-Fächer &deselektieren", "Ctrl+D",
     "Alle Dia-Fächer deselektieren"},
    {A::SlideAdoptLastSlideComment, "Letzten Dia-&Kommentar übernehmen", "Alt+K",
     "Den letzten nicht-leeren Dia-Kommentar in die aktuelle Zeile übernehmen"},
    {A::SlideFillWithLastSlideComment, "Mit letztem Dia-K&ommentar auffüllen", "Ctrl+Alt+K",
     "Den letzten nicht-leeren Dia-Kommentar in die aktuelle und alle dazwischenliegenden Zeilen "
     "übernehmen"},
    {A::SlideShowQueryForSlideComment, "\"Dia-Kommentar übernehmen?\" anzeigen?", "",
     "Den Dialog \"Geänderten Dia-Kommentar in die Timeline übernehmen?\" anzeigen?"},
    {A::SlideSearchPicture, "B&ild-Datei(en) zum Dia suchen", "Ctrl+I",
     "Bild-Datei(en) zum Dia suchen"},
    {A::SlideRemovePicture, "Bild-Datei(en) zum Dia &entfernen", "Ctrl+E",
     "Bild-Datei(en) zum Dia entfernen"},
    {A::SlideRotatePictureClockwise, "Bild um 90° im Uhrzeigersinn drehen", "Ctrl+U",
     "Bild um 90° im Uhrzeigersinn drehen"},
    {A::SlideRotatePictureCounterClockwise, "Bild um 90° entgegen dem Uhrzeigersinn drehen",
     "Ctrl+Alt+U", "Bild um 90° entgegen dem Uhrzeigersinn drehen"},
    {A::SlideInsertToTimeline, "Dias vor dem &Cursor in die Timeline einfügen", "Ins",
     "Selektierte Dias vor dem Cursor in die Timeline einfügen"},
    {A::SlideAppendToTimeline, "Dias am Ende der Timeline anf&ügen", "Ctrl+Ins",
     "Selektierte Dias am Ende der Timeline anfügen"},
    {A::SlideGotoCorrProgStep, "Zum zugehörigen Programm-Schritt gehen", "F11",
     "Zum zugehörigen Programm-Schritt im Timeline-Editor gehen (sofern sich das Dia in der "
     "Timeline befindet)"},
    {A::SlideTitleClick, "&Fenster vergrößern/verkleinern", "F5",
     "Fenster des Dia-Editors vergrößern/verkleinern"},
    {A::SlideToggleEditorWidth, "Fensterbreite vergr&ößern/verkleinern", "F6",
     "Fensterbreite des Dia-Editors vergrößern/verkleinern"},
    {A::SlideColumnWidths, "Dialog für Anzeige der Spalten", "F7",
     "Dialog für die Anzeige der Spalten im Dia-Editor aufrufen"},
    {A::SlideHelpShortCuts, "&Tastaturkürzel", "Shift+F1", "Tastaturkürzel im Dia-Editor"},
    {A::TimelineSelectAll, "&Alle Programm-Schritte selektieren", "Ctrl+A",
     "Alle Programm-Schritte selektieren"},
    {A::TimelineSelectNone, "Alle Programm-Schritte &deselektieren", "Ctrl+D",
     "Alle Programm-Schritte deselektieren"},
    {A::TimelineShiftProgStepsToFront, "Selektierte Programm-Schritte nach vorn &verschieben",
     "Shift+PgUp",
     "Selektierte Programm-Schritte nach vorn (zu kleineren Programm-Nummern) verschieben"},
    {A::TimelineShiftProgStepsToRear, "Selektierte Programm-Schritte nach &hinten verschieben",
     "Shift+PgDown",
     "Selektierte Programm-Schritte nach hinten (zu größeren Programm-Nummern) verschieben"},
    {A::TimelineDeleteActualProgStep, "A&ktuellen Programm-Schritt löschen", "Alt+Del",
     "Aktuellen Programm-Schritt löschen"},
    {A::TimelineDeleteSelectedProgSteps, "&Selektierte Programm-Schritte löschen", "Ctrl+Del",
     "Selektierte Programm-Schritte löschen"},
    {A::TimelineDeleteAllProgSteps, "Alle Programm-Schritte l&öschen", "Shift+Del",
     "Alle Programm-Schritte löschen"},
    {A::TimelineGotoCorrSlide, "Zum zugehörigen Dia gehen", "F11",
     "Zum zugehörigen Dia im Dia-Editor gehen"},
    {A::TimelineEditDissolveProperties, "&Überblend-Eigenschaften editieren", "",
     "Die Überblend-Eigenschaften der selektierten Programm-Schritte editieren"}, // Ctrl+Ü, below
    {A::TimelineCheck, "&Timeline-Check", "Ctrl+T",
     "Timeline auf Plausibilität und Korrektheit prüfen"},
    {A::TimelineGraph, "Timeline &grafisch darstellen", "Alt+G",
     "Die Timeline grafisch darstellen"},
    {A::TimelineScaleSlideShow, "D&ia-Show skalieren", "", "Dia-Show skalieren"},
    {A::TimelineShowSlideOrder, "Dia-&Reihenfolge anzeigen", "", "Dia-Reihenfolge anzeigen"},
    {A::TimelinePlayAudio, "Audio-Datei zum Programm-Schritt abspielen", "Ctrl+P",
     "Audio-Datei zum momentanen oder einem vorhergehenden Programm-Schritt abspielen"},
    {A::TimelineSearchAudio, "Audio-Datei zum Programm-Schritt suchen", "Ctrl+I",
     "Audio-Datei zum momentanen Programm-Schritt suchen"},
    {A::TimelineRemoveAudio, "Audio-Datei zum Programm-Schritt entfernen", "Ctrl+E",
     "Audio-Datei zum momentanen Programm-Schritt entfernen"},
    {A::TimelineShowAllColumns, "Alle Spalten an&zeigen", "",
     "Alle Spalten im Timeline-Editor anzeigen"},
    {A::TimelineHideAllColumns, "Alle Spalten verste&cken", "",
     "Alle Spalten im Timeline-Editor verstecken"},
    {A::TimelinePrevPositionMarker, "Zum vorhergehenden Positions-Marker gehen", "Shift+F9",
     "Zum vorhergehenden Positions-Marker gehen"},
    {A::TimelineNextPositionMarker, "Zum nachfolgenden Positions-Marker gehen", "Shift+F10",
     "Zum nachfolgenden Positions-Marker gehen"},
    {A::TimelineTogglePositionMarker, "Positions-Marker toggeln (setzen/entfernen)",
     "Ctrl+Shift+F9", "Einen Positions-Marker toggeln (setzen/entfernen)"},
    {A::TimelineDeleteAllPositionMarkers, "Alle Positions-Marker entfernen", "Ctrl+Shift+F10",
     "Alle Positions-Marker entfernen"},
    {A::TimelineTitleClick, "&Fenster vergrößern/verkleinern", "F5",
     "Fenster des Timeline-Editors vergrößern/verkleinern"},
    {A::TimelineColumnWidths, "Dialog für Anzeige der Spalten", "F7",
     "Dialog für die Anzeige der Spalten im Timeline-Editor aufrufen"},
    {A::TimelineHelpShortCuts, "&Tastaturkürzel", "Shift+F1", "Tastaturkürzel im Timeline-Editor"},
    {A::ProjectorActivate, "&Projektor aktivieren", "", "Projektor aktivieren"},
    {A::ProjectorFirmwareVersion, "Firmware-&Version", "", ""},
    {A::ProjectorRemoteControl, "&Fernbedienung / Dia-Show ...", "", ""},
    {A::LightTable, "Leuchtp&ult", "", ""},
    {A::AudioPlayer, "Audio-&Player", "", ""},
    {A::AudioRecorder, "Audio-&Recorder", "", ""},
    {A::ScreenCalculator, "&Leinwand-Rechner", "", ""},
    {A::SetScreenBrightness, "Display-&Helligkeit setzen", "", ""},
    {A::HelpContents, "&Inhalt ...", "F1", ""},
    {A::HelpSearch, "&Suchen ...", "", ""},
    {A::HelpNews, "Was ist &neu?", "", ""},
    {A::HelpTipsAndTricks, "&Tips und Tricks", "", ""},
    {A::HelpSchedule, "Fahr&plan zu fertigen Dia-Show", "", ""},
    {A::Info, "In&fo ...", "", ""},
    {A::ShowFilePaths, "Datei-Pfade an&zeigen", "", ""},
    {A::SearchForUpdates, "&Updates suchen, dowloaden, installieren ...", "", ""},
    {A::RestoreTopMostForms, "Ver&deckte Fenster nach vorn bringen", "", ""},
    // In no menu and on no tool bar.
    {A::FilePack, "&Packen ...", "", "Einzelne *.cvl-Dateien packen (Mehrfachauswahl möglich)"},
    {A::FileUnpack, "Entpac&ken ...", "", "Einzelne *.cvl-Dateien entpacken"},
    {A::FilePrint, "&Drucken ...", "", ""},
    {A::FilePrintSetup, "Drucker&einrichtung ...", "", ""},
};

// One row for an option, an action that carries a check mark. Note that the hint comes before the
// shortcut here, the reverse of TActionDef. Both are plain strings, so a row with the two swapped
// still compiles and would turn the hint into a key.
struct TOptionDef {
    TActionId id;
    const char* caption;
    const char* hint;
    const char* shortcut;
};

// Every row has a hint, and BuildMainMenu sets it without testing for "". The shortcut is tested,
// and F12 is the only one given. The balloon option has no row because its action exists before
// this table is used and is put into its slot separately.
const TOptionDef OptionDefs[] = {
    {A::MenuShowSlideShowDescrAtOpen, "\"Dia-Show-Beschreibung\" anzeigen",
     "Den Dialog \"Beschreibung der Dia-Show\" beim Öffnen einer neuen oder bereits "
     "vorhandenen Datei automatisch anzeigen", ""},
    {A::MenuCreateBackupFile, "Backu&p-Datei erzeugen", "Backup-Datei der geöffneten Datei erzeugen",
     ""},
    {A::MenuExcludeMediaFiles, "Medien-Dateien &ausschließen",
     "Medien-Dateien (Bild- und Audio-Dateien) beim Öffnen und Speichern ausschließen", ""},
    {A::MenuHideMediaDirs, "Medien-Verzeichnisse &verstecken",
     "Die Medien-Verzeichnisse (Bilder, Audio) verstecken/sichtbar machen", ""},
    {A::MenuUseUndoRedo, "Undo/Redo &verwenden",
     "Undo- und Redo-Funktionalität verwenden (empfohlen)", ""},
    {A::MenuAutomaticScrolling, "A&utomatisches Scrollen",
     "Automatisches Scrollen im Magazin-, Dia- und Timeline-Editor", ""},
    {A::MenuAutomaticFocusing, "Automatische &Fokussierung",
     "Automatische Fokussierung der Tabellen bei Mausbewegung", ""},
    {A::MenuShowSchedule, "\"Fahrplan zur fertigen Dia-Show\" anzeigen",
     "Bei \"Datei/Neu\" und \"Datei/Öffnen\": Hilfe-Seite \"Fahrplan zur fertigen Dia-Show\" "
     "anzeigen", ""},
    {A::MenuWindowsXPStyle, "Windows &XP Stil", "Windows-Steuerelemente im Windows XP Stil (langsam!)",
     "F12"},
};

// A menu item with a caption of its own for an action: it shows the action's picture, key,
// hints and states and runs the action. (Its key works only while the menu has the focus, so
// the key is never carried twice.) The action itself joins the window, whose shortcuts reach
// only actions shown in it.
void AddOwnCaptionItem(QWidget* window, QMenu* menu, QAction* action, const QString& caption)
{
    window->addAction(action);
    // The menu owns the item, while the action belongs to the window. When the menu goes, the item
    // goes with it and Qt drops both connections made below, so neither lambda is left with a dead
    // item.
    auto* item = new QAction(caption, menu);
    // Item and action now share one object name, the action under the window and the item under
    // the menu. A search by name alone can meet either of them; the property set at the end leads
    // from the action to its item without doubt.
    item->setObjectName(action->objectName());
    item->setShortcutContext(Qt::WidgetShortcut);
    // Copies everything the item shares with its action. The caption is left out because it is the
    // item's own. The checked state is not copied either: the actions that get such an item in
    // BuildMainMenu are not checkable, and a checkable one would need that state added here.
    const auto follow = [item, action] {
        item->setIcon(action->icon());
        // The whole list is taken, not just the first key, since an action may have several
        // shortcuts, as those set with setShortcuts do.
        item->setShortcuts(action->shortcuts());
        item->setStatusTip(action->statusTip());
        item->setToolTip(action->toolTip());
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
    };
    // The changed signal reports later changes only, so the present state has to be copied once by
    // hand. In BuildMainMenu this makes the item start disabled like its action, and it becomes
    // usable when the action does.
    follow();
    // The connection runs one way. The copying changes the item and never the action, so it cannot
    // set off the signal that started it.
    QObject::connect(action, &QAction::changed, item, follow);
    // Choosing the item passes through the action's own trigger, so whatever is connected to the
    // action runs exactly as it does from the tool bar or the key. Handlers therefore need to be
    // connected to the action only.
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    menu->addAction(item);
    // Stored as a plain QObject pointer, so a reader of the property has to ask for QObject* and
    // cast. It does not own the item.
    action->setProperty(OwnMenuItemProperty, QVariant::fromValue<QObject*>(item));
}

} // namespace

// Creates the actions first, then connects the handlers this window owns, and only then fills the
// menus, because each later part fetches its actions by id. BuildToolBars takes the same actions
// and so has to run after this method. MenuUseBalloonTips must already exist when it starts, since
// it is stored and connected here but not created.
void TCarvelin::BuildMainMenu()
{
    for (const TActionDef& def : ActionDefs) {
        // The window owns the action, and the same object later appears in menus and on tool bars,
        // which is why one change of state shows everywhere. Being a child of the window does not
        // make its key work; for that the action must also be added to a widget, which the menus
        // and tool bars do.
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(ActionName(def.id)));
        // Several rows share a key: F11 stands for SlideGotoCorrProgStep and for
        // TimelineGotoCorrSlide, and Ctrl+G for EditGoto and SlideMoveSlideGroup. Qt runs neither
        // of two enabled actions that claim the same key in one window, so the keys set here are a
        // starting point and depend on being reassigned with the editor entered.
        if (*def.shortcut)
            action->setShortcut(ShortcutOf(def.shortcut));
        // Without a hint the status tip stays empty, but the tool tip does not: Qt then derives it
        // from the caption, without the & mark.
        if (*def.hint) {
            action->setStatusTip(QString::fromUtf8(def.hint));
            action->setToolTip(action->statusTip());
        }
        // A dynamic property, so code that holds just the QAction can read the category without
        // knowing its id.
        action->setProperty("Category", QString::fromLatin1(ActionCategory(def.id)));
        action->setEnabled(false); // the action states enable it once its handler is connected
        // The id's numeric value is the index. A second row with the same id would take over the
        // slot, and the first action would live on under the window without being reachable by id.
        actions_[size_t(def.id)] = action;
    }
    // Ctrl with the key right of P ("Ü" on a German keyboard).
    Action(A::TimelineEditDissolveProperties)->setShortcuts(LayoutKeySequences(Qt::ControlModifier, vkOem1));
    // The two actions that show a checked state.
    Action(A::ProjectorActivate)->setCheckable(true);
    Action(A::SlideShowQueryForSlideComment)->setCheckable(true);
    // Options share the slots of the ordinary actions, so the menus can mix both kinds in one
    // list. Unlike those actions they are not disabled here and can be used from the start.
    for (const TOptionDef& def : OptionDefs) {
        auto* action = new QAction(QString::fromUtf8(def.caption), this);
        action->setObjectName(QString::fromLatin1(ActionName(def.id)));
        // Qt flips the mark before it sends triggered, so a handler that reads isChecked() or the
        // signal's argument sees the new state, not the one before the click.
        action->setCheckable(true);
        action->setStatusTip(QString::fromUtf8(def.hint));
        action->setToolTip(action->statusTip());
        if (*def.shortcut)
            action->setShortcut(ShortcutOf(def.shortcut));
        actions_[size_t(def.id)] = action;
    }
    // The balloon option belongs to the window services.
    actions_[size_t(A::MenuUseBalloonTips)] = MenuUseBalloonTips;
    // Counts everything from FirstOptionItem to the end as handled. This holds only while the
    // option ids form the tail of the enumeration: an ordinary action placed behind
    // FirstOptionItem would be marked as handled although nothing is connected to it.
    for (size_t i = size_t(FirstOptionItem); i < handled_.size(); ++i)
        handled_[i] = true;
    // A plain connect is enough for an option, because its entry in handled_ has just been set by
    // the loop above.
    connect(Action(A::MenuWindowsXPStyle), &QAction::triggered, this, [this] { MenuWindowsXPStyleClick(); });
    // Connected but not enabled on the spot, in contrast to the actions that follow; it stays
    // disabled until the action states are next applied.
    ConnectAction(A::RestoreTopMostForms, this, [this] { RestoreTopMostForms(); });

    // The handlers this window owns.
    ConnectAction(A::FileExit, this, [this] { FileExitExecute(); });
    // Actions are created disabled. This one, like the help pages and the file paths below, has to
    // work whatever the state of the show, so it is enabled at once.
    Action(A::FileExit)->setEnabled(true);
    // Command and topic go to ShowHelp unchanged. Rows with command 1 name a topic, the others
    // pass 0: choosing HelpNews, for example, ends in ShowHelp(1, 34), and HelpContents in
    // ShowHelp(3, 0).
    const struct {
        TActionId id;
        int command, topic;
    } help[] = {{A::HelpContents, 3, 0}, {A::HelpSearch, 257, 0}, {A::HelpNews, 1, 34},
                {A::HelpTipsAndTricks, 1, 57}, {A::HelpSchedule, 1, 46}};
    for (const auto& h : help) {
        // The two numbers are copied into locals and captured by value. The table lives on the
        // stack and is gone when this method returns, whereas the handlers run much later, so a
        // reference to h would dangle.
        const int command = h.command, topic = h.topic;
        ConnectAction(h.id, this, [this, command, topic] { ShowHelp(command, topic); });
        Action(h.id)->setEnabled(true);
    }
    ConnectAction(A::ShowFilePaths, this, [this] { ShowFilePathsExecute(); });
    Action(A::ShowFilePaths)->setEnabled(true);
    // The setting is inverted instead of being taken from the check mark. Mark and setting
    // therefore stay in step only if they agreed before the click: with both on, a click turns
    // both off. Code that changes the setting elsewhere has to update the mark as well.
    connect(Action(A::MenuUseUndoRedo), &QAction::triggered, this,
            [this] { DefaultValues.UseUndoRedo = !DefaultValues.UseUndoRedo; });
    // Here the setting takes the value of the new mark, so a click brings the two together even if
    // they differed before.
    connect(Action(A::MenuShowSchedule), &QAction::triggered, this,
            [this](bool checked) { DefaultValues.ShowSchedule = checked; });
    // Only switching off needs work at this point, namely closing balloons that are already open.
    // Switching on affects balloons shown from then on.
    connect(MenuUseBalloonTips, &QAction::triggered, this, [this](bool checked) {
        if (!checked)
            CloseBalloonTips(false);
    });

    // Three menu items have captions of their own.
    const std::pair<TActionId, const char*> ownCaptions[] = {
        {A::SlideShowHelpShortCuts, "T&astaturkürzel"},
        {A::TimelineShiftProgStepsToFront, "Selektierte Programm-Schritte nach &vorn verschieben"},
        {A::TimelineHelpShortCuts, "Tastat&urkürzel"},
    };
    // Appends the actions to the menu in the order given. The table of captions is captured by
    // reference, so this helper must not outlive the method or be stored in a handler.
    auto add = [this, &ownCaptions](QMenu* menu, std::initializer_list<TActionId> ids) {
        for (TActionId id : ids) {
            // An id found in the table gets a separate item with the caption from there.
            // TimelineHelpShortCuts thus appears as "Tastat&urkürzel", while SlideHelpShortCuts,
            // which is not listed, is added as the action itself with its usual caption.
            const auto own = std::find_if(std::begin(ownCaptions), std::end(ownCaptions),
                                          [id](const auto& o) { return o.first == id; });
            // Sep is the enumeration's Count and no real action, so it has to be caught before
            // Action() is asked for it.
            if (id == Sep)
                menu->addSeparator();
            else if (own != std::end(ownCaptions))
                AddOwnCaptionItem(this, menu, Action(id), QString::fromUtf8(own->second));
            else
                menu->addAction(Action(id));
        }
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuMain"));
    MenuFile = bar->addMenu(QStringLiteral("&Datei"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    // Menus grow strictly at the end, so the File menu is filled in stages: this list closes with
    // a separator, the two submenus follow, and a second call adds the rest. Moving one of these
    // calls moves its items in the menu.
    add(MenuFile, {A::FileNew, A::FileOpen, A::FileReOpen, A::FileSave, A::FileSaveAs, A::FileClose, Sep,
                   A::FileRestore, A::FileDeleteBackupFiles, Sep, A::FileSlideShowSplit,
                   A::FileSlideShowJoin, Sep, A::FileArchive, A::FileUnarchive, Sep});
    QMenu* import = MenuFile->addMenu(QStringLiteral("&Importieren"));
    import->setObjectName(QStringLiteral("MenuImport"));
    add(import, {A::FileImportRozAzuvFile, A::FileImportDefaults});
    // The variable cannot simply be called export, which is a reserved word in C++.
    QMenu* exportMenu = MenuFile->addMenu(QStringLiteral("&Exportieren"));
    exportMenu->setObjectName(QStringLiteral("MenuExport"));
    add(exportMenu, {A::FileExportRozAzuvFile, A::FileExportDefaults});
    // The options in this list are found in the same way as the ordinary actions, because both
    // kinds sit in the same slots.
    add(MenuFile, {Sep, A::MenuShowSlideShowDescrAtOpen, A::MenuCreateBackupFile,
                   A::MenuExcludeMediaFiles, A::MenuHideMediaDirs, Sep, A::FileExit});

    MenuEdit = bar->addMenu(QStringLiteral("&Bearbeiten"));
    MenuEdit->setObjectName(QStringLiteral("MenuEdit"));
    // MenuUseBalloonTips can be listed here only because its slot was filled by hand further up.
    add(MenuEdit, {A::MenuUseUndoRedo, A::EditUndo, A::EditRedo, A::DiscardUndoList, Sep, A::EditSearch,
                   A::EditGoto, Sep, A::MenuAutomaticScrolling, A::MenuAutomaticFocusing,
                   A::MenuUseBalloonTips});

    MenuSlideShow = bar->addMenu(QStringLiteral("Dia-&Show"));
    MenuSlideShow->setObjectName(QStringLiteral("MenuSlideShow"));
    // SlideShowHelpShortCuts is one of the items with its own caption: the menu shows
    // "T&astaturkürzel", while the action keeps "Strg-?" for the tool bar. The letter A is used
    // because T already picks the Timeline submenu of this menu.
    add(MenuSlideShow, {A::SlideShowDescription, A::SlideShowDefaultValues, A::SlideShowInfo,
                        A::SlideShowReport, A::SlideShowPicture, Sep, A::SlideShowHelpShortCuts, Sep,
                        A::SlideShowWizard});
    QMenu* magazines = MenuSlideShow->addMenu(QStringLiteral("&Magazine"));
    magazines->setObjectName(QStringLiteral("MenuMagazine"));
    add(magazines, {A::MagazineSelectAll, A::MagazineSelectNone, Sep, A::MagazineInsert,
                    A::MagazineAppend, A::MagazineInsertEmpty, A::MagazineAppendEmpty, Sep,
                    A::MagazineDeleteActual, A::MagazineDeleteSelected, A::MagazineDeleteAll, Sep,
                    A::MagazineChangeType, A::MagazineAdoptSlideComments, Sep,
                    A::MagazineShowAllColumns, A::MagazineHideAllColumns, Sep, A::MagazineTitleClick,
                    A::MagazineToggleEditorWidth, Sep, A::MagazineColumnWidths, Sep,
                    A::MagazineHelpShortCuts});
    QMenu* slides = MenuSlideShow->addMenu(QStringLiteral("&Dias"));
    slides->setObjectName(QStringLiteral("MenuSlide"));
    // The list stops after SlideMoveSlideGroup so that the protocol submenu lands in the fifth
    // position from here on, directly behind it; the second call for this menu starts with the
    // separator that follows the submenu.
    add(slides, {A::SlideShiftToFront, A::SlideShiftToRear, A::SlideUnmarkNotUsedSlides,
                 A::SlideCloseGaps, A::SlideMoveSlideGroup});
    QMenu* protocol = slides->addMenu(QStringLiteral("Verschiebe-&Protokoll ..."));
    protocol->setObjectName(QStringLiteral("MenuSlideShiftProtocol"));
    add(protocol, {A::SlideShiftProtocolBeg, A::SlideShiftProtocolEnd, A::SlideShiftProtocolShow,
                   A::SlideShiftProtocolDelete});
    // SlideShowPicture stands here, in the menu above and in the Timeline menu. It is one action
    // in three places, so enabling it or changing its caption affects all three and its tool
    // button.
    add(slides, {Sep, A::SlideSelectAll, A::SlideSelectOccupied, A::SlideSelectOccupiedAndNotUsed,
                 A::SlideSelectNone, Sep, A::SlideAdoptLastSlideComment,
                 A::SlideFillWithLastSlideComment, A::SlideShowQueryForSlideComment, Sep,
                 A::SlideShowPicture, A::SlideSearchPicture, A::SlideRemovePicture,
                 A::SlideRotatePictureClockwise, A::SlideRotatePictureCounterClockwise, Sep,
                 A::SlideInsertToTimeline, A::SlideAppendToTimeline, A::SlideGotoCorrProgStep, Sep,
                 A::SlideTitleClick, A::SlideToggleEditorWidth, Sep, A::SlideColumnWidths, Sep,
                 A::SlideHelpShortCuts});
    QMenu* timeline = MenuSlideShow->addMenu(QStringLiteral("&Timeline"));
    timeline->setObjectName(QStringLiteral("MenuTimeline"));
    // Two entries of this list take captions of their own, the shift to the front and the help on
    // shortcuts. The latter is picked with U, as T belongs to "&Timeline-Check" in the same menu.
    add(timeline, {A::TimelineSelectAll, A::TimelineSelectNone, Sep, A::TimelineShiftProgStepsToFront,
                   A::TimelineShiftProgStepsToRear, Sep, A::TimelineDeleteActualProgStep,
                   A::TimelineDeleteSelectedProgSteps, A::TimelineDeleteAllProgSteps, Sep,
                   A::TimelineGotoCorrSlide, A::TimelineEditDissolveProperties, Sep, A::TimelineCheck,
                   A::TimelineGraph, A::TimelineScaleSlideShow, A::TimelineShowSlideOrder, Sep,
                   A::SlideShowPicture, Sep, A::TimelinePlayAudio, A::TimelineSearchAudio,
                   A::TimelineRemoveAudio, Sep, A::TimelineShowAllColumns, A::TimelineHideAllColumns,
                   Sep, A::TimelinePrevPositionMarker, A::TimelineNextPositionMarker,
                   A::TimelineTogglePositionMarker, A::TimelineDeleteAllPositionMarkers, Sep,
                   A::TimelineTitleClick, Sep, A::TimelineColumnWidths, Sep, A::TimelineHelpShortCuts});

    MenuProjectorControl = bar->addMenu(QStringLiteral("&Projektorsteuerung"));
    MenuProjectorControl->setObjectName(QStringLiteral("MenuProjectorControl"));
    add(MenuProjectorControl, {A::ProjectorActivate, A::ProjectorFirmwareVersion,
                               A::ProjectorRemoteControl});
    MenuTools = bar->addMenu(QStringLiteral("&Tools"));
    MenuTools->setObjectName(QStringLiteral("MenuTools"));
    add(MenuTools, {A::LightTable, A::AudioPlayer, A::AudioRecorder, A::ScreenCalculator,
                    A::SetScreenBrightness});
    MenuHelp = bar->addMenu(QStringLiteral("&Hilfe"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    // MenuWindowsXPStyle has to be in some menu or tool bar for its F12 key to work, and this is
    // the only place it is shown.
    add(MenuHelp, {A::HelpContents, A::HelpSearch, A::HelpNews, A::HelpTipsAndTricks, A::HelpSchedule,
                   Sep, A::Info, Sep, A::ShowFilePaths, A::SearchForUpdates, A::MenuShowSchedule,
                   A::RestoreTopMostForms, Sep, A::MenuWindowsXPStyle});

    // Every top menu shows current states when it opens (the File menu also lists the recent
    // files first: TDocumentActions::MenuFileAboutToShow).
    for (QMenu* menu : {MenuEdit, MenuSlideShow, MenuProjectorControl, MenuTools, MenuHelp})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActionStates(true); });
}

namespace {

// The flat menus of the XP style: light menus with a thin frame, the chosen item in a framed
// light blue box.
const char* const FlatMenuStyleSheet =
    "QMenuBar { border: none; }"
    "QMenuBar::item { padding: 3px 8px; background: transparent; border: 1px solid transparent; }"
    "QMenuBar::item:selected, QMenuBar::item:pressed { background: #c1d2ee; border: 1px solid #316ac5; }"
    "QMenu { background: #fcfcf9; border: 1px solid #8a867a; padding: 2px; }"
    "QMenu::item { padding: 3px 24px 3px 26px; border: 1px solid transparent; }"
    "QMenu::item:selected { background: #c1d2ee; border: 1px solid #316ac5; color: black; }"
    "QMenu::item:disabled { color: #a0a0a0; }"
    "QMenu::separator { height: 1px; background: #c5c2b8; margin: 3px 2px 3px 26px; }";

} // namespace

// Reads the mark instead of taking an argument, so it can also be called directly to apply a state
// set with setChecked, which does not send triggered. The sheet replaces the application's whole
// style sheet: an empty one brings the normal menus back, and a sheet set by other code would be
// lost either way.
void TCarvelin::MenuWindowsXPStyleClick()
{
    // One sheet for the application reaches the menus of every window, the ones made later too.
    qApp->setStyleSheet(Action(A::MenuWindowsXPStyle)->isChecked() ? QString::fromLatin1(FlatMenuStyleSheet)
                                                                    : QString());
    update();
    // The navigators are asked to repaint one by one. A navigator that is null is passed over, so
    // the style can be applied without all three being present.
    for (QWidget* navigator : {static_cast<QWidget*>(DBNavigatorMagazine), static_cast<QWidget*>(DBNavigatorSlide),
                               static_cast<QWidget*>(DBNavigatorTimeline)})
        if (navigator)
            navigator->update();
}

// Collects a snapshot of the windows that are both shown and flagged to stay on top; hidden ones
// are left out. The order is that of Qt's list of top-level widgets and says nothing about which
// window lies in front. The pointers are not owned and should be used at once, not kept.
QList<QWidget*> TCarvelin::VisibleStayOnTopWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            windows << w;
    return windows;
}

// The order of the three steps is the point of this method, since each one puts its windows in
// front of those before. Raising everything first would leave show windows above the remote
// control, so that form restores its own stacking next, and a question still open comes last,
// because the user could not reach the rest of the program while it lay hidden.
void TCarvelin::RestoreTopMostForms()
{
    // Each raise puts its window on top of those raised before, so the last one in the list ends
    // up in front for the moment.
    for (QWidget* w : VisibleStayOnTopWindows())
        w->raise();
    // Show windows that went behind the remote control and the player stay there.
    if (FormRemoteControl)
        FormRemoteControl->StackShowWindows();
    // A question standing stays in front of them all.
    KeepQuestionInFront(QApplication::activeModalWidget());
}

// Shows the program's directories in the shared message form, one line for each, followed by the
// invitation to click a line. The window is shown without waiting, so the method returns while it
// is still open.
void TCarvelin::ShowFilePathsExecute()
{
    // The number of tabs makes up for the length of the label so that the paths line up: three
    // after the short "Archiv:", two after "Audio-Recorder:", one after "Platzhalter für Bilder:".
    // A new or longer label needs its tabs chosen to match.
    const QString text =
        QStringList{QStringLiteral("Archiv:\t\t\t") + ArchiveDir,
                    QStringLiteral("Audio-Recorder:\t\t") + AudioRecorderDir,
                    QStringLiteral("Dia-Shows:\t\t") + SlideShowsDir,
                    QString::fromUtf8("Platzhalter für Bilder:\t") + PlaceHolderDir,
                    QStringLiteral("Play-Listen:\t\t") + PlayListsDir}
            .join(QLatin1Char('\n')) +
        QStringLiteral("\n\n") +
        QStringLiteral("Klicken Sie in eine Zeile, um das betreffende Verzeichnis im Explorer zu öffnen!");
    // Made at the first call and then used again; the main window is its parent and deletes it.
    if (!FormLongMessage)
        FormLongMessage = new TFormLongMessage(this);
    // The form outlives the call and may still hold the values of an earlier message, so kind,
    // title and text are set anew each time before it is shown.
    FormLongMessage->MessageKind = 2;
    FormLongMessage->setWindowTitle(QStringLiteral("Datei-Pfade"));
    FormLongMessage->SetMessageText(text, true);
    FormLongMessage->show();
}

namespace {

// Makes a fixed bar that shows icons only. It is not placed here: BuildToolBars hands two of the
// bars to the window's top area, while the bars of the three editors simply remain children of
// their group box.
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
    // Only the horizontal policy is Expanding, so the empty widget takes up the width left over
    // and pushes what is added after it to the right, without making the bar taller.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
}

// The navigator goes to the present end of the bar, so the moment of the call decides its position
// among the buttons. The bar is its parent and deletes it.
TDBNavigator* NewNavigator(const QString& name, QToolBar* bar)
{
    auto* navigator = new TDBNavigator(bar);
    navigator->setObjectName(name);
    bar->addWidget(navigator);
    return navigator;
}

// The grid's kind follows from its object name, and any name other than the first two yields the
// timeline grid. A misspelt or renamed magazine or slide grid would thus become a timeline grid
// without any message, so names here and at the callers have to be changed together.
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

// Builds the window from top to bottom: the two main tool bars, the three editors with their bars
// and grids, and the status bar. It needs the actions made by BuildMainMenu. Within a bar,
// everything appears in the order in which it is added, so the sequence of calls is the layout.
void TCarvelin::BuildToolBars()
{
    // Unlike the helper in BuildMainMenu, this one knows no captions of its own: the buttons
    // always stand for the actions themselves. Here too the separator has to be recognised before
    // an action is looked up.
    auto add = [this](QToolBar* bar, std::initializer_list<TActionId> ids) {
        for (TActionId id : ids) {
            if (id == Sep)
                bar->addSeparator();
            else
                bar->addAction(Action(id));
        }
    };
    ToolBarMain = NewToolBar(QStringLiteral("ToolBarMain"), this);
    add(ToolBarMain, {A::FileNew, A::FileOpen, A::FileSave, A::FileSaveAs, A::FileClose, Sep, A::EditUndo,
                      A::EditRedo, Sep, A::EditSearch, A::EditGoto});
    // Everything added to this bar from here on, the version label and the help button, sits at
    // the right edge.
    AddStretch(ToolBarMain, QStringLiteral("TBSMain_06"));
    auto* version = new QLabel(QStringLiteral("V ") + ProgramVersion() + QStringLiteral(" "), ToolBarMain);
    // The name speaks of a button, but the widget is a QLabel; a search by name has to ask for
    // QLabel or QWidget.
    version->setObjectName(QStringLiteral("BitBtnProgramVersion"));
    ToolBarMain->addWidget(version);
    add(ToolBarMain, {Sep, A::HelpContents});
    // Ownership was settled by the parent; this call gives the bar its place. The slide show bar
    // is added to the same area later, so it comes after this one.
    addToolBar(Qt::TopToolBarArea, ToolBarMain);

    ToolBarSlideShow = NewToolBar(QStringLiteral("ToolBarSlideShow"), this);
    add(ToolBarSlideShow, {A::SlideShowDescription, A::SlideShowDefaultValues, A::SlideShowInfo,
                           A::SlideShowReport, A::SlideShowPicture, A::SlideShowWizard, Sep,
                           A::ProjectorActivate, A::ProjectorRemoteControl, Sep, A::LightTable,
                           A::AudioPlayer, A::AudioRecorder});
    AddStretch(ToolBarSlideShow, QStringLiteral("TBSSlideShow_04"));
    add(ToolBarSlideShow, {A::SlideShowHelpShortCuts});
    addToolBar(Qt::TopToolBarArea, ToolBarSlideShow);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    // The window takes over the widget. No layout is installed in it here, so the three group
    // boxes created below are plain children whose size and position are not managed by Qt.
    setCentralWidget(central);

    GroupBoxMagazine = new QGroupBox(QStringLiteral("Magazin-Editor"), central);
    GroupBoxMagazine->setObjectName(QStringLiteral("GroupBoxMagazine"));
    ToolBarMagazine = NewToolBar(QStringLiteral("ToolBarMagazine"), GroupBoxMagazine);
    // The four buttons on this bar are looked up again further down to get their object names. An
    // action taken off the bar loses its named button there.
    add(ToolBarMagazine, {A::MagazineInsert, A::MagazineAppend, A::MagazineDeleteSelected,
                          A::MagazineDeleteAll});
    DBNavigatorMagazine = NewNavigator(QStringLiteral("DBNavigatorMagazine"), ToolBarMagazine);
    AddStretch(ToolBarMagazine, QStringLiteral("TBSMagazine_05"));
    add(ToolBarMagazine, {A::MagazineHelpShortCuts});
    DBGridMagazine = NewGrid(QStringLiteral("DBGridMagazine"), GroupBoxMagazine);

    GroupBoxSlide = new QGroupBox(QStringLiteral("Dia-Editor"), central);
    GroupBoxSlide->setObjectName(QStringLiteral("GroupBoxSlide"));
    ToolBarSlide = NewToolBar(QStringLiteral("ToolBarSlide"), GroupBoxSlide);
    add(ToolBarSlide, {A::SlideShiftToFront, A::SlideShiftToRear, A::SlideCloseGaps,
                       A::SlideMoveSlideGroup, Sep, A::SlideInsertToTimeline,
                       A::SlideAppendToTimeline});
    CheckBoxShowSlidesInAllMagazines = new QCheckBox(QStringLiteral("&Alle Magazine"), ToolBarSlide);
    CheckBoxShowSlidesInAllMagazines->setObjectName(QStringLiteral("CheckBoxShowSlidesInAllMagazines"));
    // The check box itself plays the part of the stretch on this bar. As it expands to the free
    // width, the navigator and the help button added after it are pushed to the right edge, and a
    // call of AddStretch is not needed.
    CheckBoxShowSlidesInAllMagazines->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBarSlide->addWidget(CheckBoxShowSlidesInAllMagazines);
    DBNavigatorSlide = NewNavigator(QStringLiteral("DBNavigatorSlide"), ToolBarSlide);
    add(ToolBarSlide, {A::SlideHelpShortCuts});
    DBGridSlide = NewGrid(QStringLiteral("DBGridSlide"), GroupBoxSlide);

    GroupBoxTimeline = new QGroupBox(QStringLiteral("Timeline-Editor"), central);
    GroupBoxTimeline->setObjectName(QStringLiteral("GroupBoxTimeline"));
    ToolBarTimeline = NewToolBar(QStringLiteral("ToolBarTimeline"), GroupBoxTimeline);
    // The up-down control that shifts the selected steps (its buttons are connected with the
    // shift actions).
    UpDownShiftProgSteps = new TUpDown(ToolBarTimeline);
    UpDownShiftProgSteps->setObjectName(QStringLiteral("UpDownShiftProgSteps"));
    UpDownShiftProgSteps->setToolTip(QStringLiteral("Markierte Programm-Schritte verschieben"));
    ToolBarTimeline->addWidget(UpDownShiftProgSteps);
    // The leading separator sets the delete buttons apart from the up-down control in front of
    // them.
    add(ToolBarTimeline, {Sep, A::TimelineDeleteActualProgStep, A::TimelineDeleteSelectedProgSteps,
                          A::TimelineDeleteAllProgSteps, Sep, A::TimelineGraph, A::TimelinePlayAudio,
                          A::TimelineCheck});
    CheckBoxSynchronizeTimelineWithMagazine =
        new QCheckBox(QStringLiteral("Timeline mit Magazin synchronisieren"), ToolBarTimeline);
    CheckBoxSynchronizeTimelineWithMagazine->setObjectName(QStringLiteral("CheckBoxSynchronizeTimelineWithMagazine"));
    ToolBarTimeline->addSeparator();
    ToolBarTimeline->addWidget(CheckBoxSynchronizeTimelineWithMagazine);
    CheckBoxSynchronizeMagazineWithSlide = new QCheckBox(QStringLiteral("Magazin mit Dia synchronisieren"), ToolBarTimeline);
    CheckBoxSynchronizeMagazineWithSlide->setObjectName(QStringLiteral("CheckBoxSynchronizeMagazineWithSlide"));
    CheckBoxSynchronizeMagazineWithSlide->setToolTip(
        QStringLiteral("Beim Scrollen im Dia-Editor den Magazin-Editor mitscrollen"));
    // This box starts checked, the one before it unchecked. The box has only just been created and
    // nothing is connected to it, so no handler hears of this change; whoever connects later has
    // to read the state itself.
    CheckBoxSynchronizeMagazineWithSlide->setChecked(true);
    ToolBarTimeline->addWidget(CheckBoxSynchronizeMagazineWithSlide);
    // Without the stretch the navigator and the help button would follow the check boxes directly,
    // since neither box on this bar expands.
    AddStretch(ToolBarTimeline, QStringLiteral("TBSTimeline_08"));
    DBNavigatorTimeline = NewNavigator(QStringLiteral("DBNavigatorTimeline"), ToolBarTimeline);
    add(ToolBarTimeline, {A::TimelineHelpShortCuts});
    DBGridTimeline = NewGrid(QStringLiteral("DBGridTimeline"), GroupBoxTimeline);
    // An enlarged editor lies over the others: its box paints its background, so that nothing of
    // theirs (titles, tool bars) shows through.
    for (QGroupBox* box : {GroupBoxMagazine, GroupBoxSlide, GroupBoxTimeline})
        box->setAutoFillBackground(true);

    // The tool buttons the editing actions' balloons point at.
    const std::pair<QToolBar*, std::pair<TActionId, const char*>> buttons[] = {
        {ToolBarMagazine, {A::MagazineInsert, "ToolButtonInsertMagazine"}},
        {ToolBarMagazine, {A::MagazineAppend, "ToolButtonAppendMagazine"}},
        {ToolBarMagazine, {A::MagazineDeleteSelected, "ToolButtonDeleteSelectedMagazines"}},
        {ToolBarMagazine, {A::MagazineDeleteAll, "ToolButtonDeleteAllMagazines"}},
        {ToolBarSlide, {A::SlideInsertToTimeline, "ToolButtonInsertSlidesToTimeline"}},
        {ToolBarSlide, {A::SlideAppendToTimeline, "ToolButtonAppendSlidesToTimeline"}},
        {ToolBarTimeline, {A::TimelineDeleteSelectedProgSteps, "ToolButtonDeleteSelectedProgSteps"}},
        {ToolBarTimeline, {A::TimelineDeleteAllProgSteps, "ToolButtonDeleteAllProgSteps"}},
    };
    // A tool button exists only once its action is on the bar, so this runs after all bars are
    // filled. widgetForAction returns null for an action that is not on the given bar, and such a
    // row is skipped without a message: the button then has no name to be found by.
    for (const auto& [bar, button] : buttons)
        if (QWidget* widget = bar->widgetForAction(Action(button.first)))
            widget->setObjectName(QString::fromLatin1(button.second));

    // Status bar: the hints in panel 0, the file name, date, time and free memory.
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The grip would take room at the right edge, next to the last panel.
    bar->setSizeGripEnabled(false);
    // These texts are placeholders until the real values are set. They are decoded as Latin-1, so
    // an umlaut does not belong here as it does in the UTF-8 captions. Texts, widths and
    // StatusPanels run in parallel, and a further panel has to be added to all of them and to the
    // loop's limit.
    const char* texts[5] = {"Kurzhinweise", "Dateiname", "Datum", "Zeit", "RAM"};
    // Widths in pixels, 1268 in all without the gaps between the panels.
    const int widths[5] = {500, 500, 89, 89, 90};
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i] = new QLabel(QString::fromLatin1(texts[i]), bar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A fixed width keeps the panels from shifting whenever a text changes, for instance with
        // the clock. The other side of it is that a longer text, such as a long file name, is cut
        // off and does not widen its panel.
        StatusPanels[i]->setFixedWidth(widths[i]);
        // Hints and file name, panels 0 and 1, start at the left; date, time and memory are
        // centred in their narrow fields.
        StatusPanels[i]->setAlignment(i < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        // With tracking on, the label receives mouse moves even while no button is pressed; by
        // default Qt reports them only during a press.
        StatusPanels[i]->setMouseTracking(true);
        // Panel 0 goes into the normal area at the left, which a temporary message of the status
        // bar covers while it is shown. The others are permanent widgets: they stand at the right
        // in the order added and stay readable during such a message.
        if (i == 0)
            bar->addWidget(StatusPanels[i]);
        else
            bar->addPermanentWidget(StatusPanels[i]);
    }
}
