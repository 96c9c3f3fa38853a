/*
 * Puts the wizard's logic on the screen and ties it to the main window. TWizardWindowView answers
 * the logic's questions about the show and carries out its commands; TFormWizard turns clicks into
 * calls of Wizard. Most clicks go through Run, which calls the logic and then ShowState, and
 * ShowState copies the state of Wizard into the controls. The flag showingState_ keeps the change
 * signals raised by that copying from reaching the logic again. SlideShowWizardExecute starts a
 * session: it prepares the logic, shows its state and runs the dialog modally.
 */
#include "reports/ui/FormWizard.h"

#include "app/ui/Carvelin.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelComboBox.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowSetup.h"
#include "editing/ui/RecordDialogs.h"
#include "files/ShowSession.h"
#include "files/ui/DocumentActions.h"
#include "graph/ui/FormTimelineGraph.h"
#include "graph/ui/ScreenMonitors.h"
#include "model/CodeTables.h"
#include "model/ui/GridEditors.h"
#include "model/ui/UndoActions.h"
#include "projector/ui/FormRemoteControl.h"
#include "projector/ui/ProjectorActions.h"
#include "reports/ui/CheckActions.h"
#include "reports/ui/ShowInfoActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// ==== the view: the main window's show and actions ============================================

bool TWizardWindowView::DocumentOpen() { return Window.Session->State.DocumentOpen(); }
bool TWizardWindowView::DocumentModified() { return Window.Session->State.DocumentModified(); }

// A table that is not active counts as 0 magazines, so the logic can ask without a show being
// open.
int TWizardWindowView::MagazineCount()
{
    TSQLMemTable& t = Window.Session->ShowTables.TableMagazineHidden;
    return t.Active() ? t.RecordCount() : 0;
}

// Follows the same rule as MagazineCount: no active table means 0 steps.
int TWizardWindowView::ProgStepCount()
{
    TSQLMemTable& t = Window.Session->ShowTables.TableTimelineHidden;
    return t.Active() ? t.RecordCount() : 0;
}

bool TWizardWindowView::TimelineCheckDone() { return Window.Session->State.TimelineCheckDone(); }
int TWizardWindowView::UndoPosition() { return Window.Session->UndoHistory.UndoPosition; }
bool TWizardWindowView::ProjectorConnected() { return Window.RemoteControlState.Connected; }
void TWizardWindowView::FileNewExecute() { Window.DocumentActions->FileNewExecute(); }
void TWizardWindowView::FileOpenExecute() { Window.DocumentActions->FileOpenExecute(); }
void TWizardWindowView::FileSaveExecute() { Window.DocumentActions->FileSaveExecute(); }
void TWizardWindowView::FileCloseExecute() { Window.DocumentActions->FileCloseExecute(); }
void TWizardWindowView::EditUndoExecute() { Window.UndoActions->EditUndoExecute(); }
void TWizardWindowView::UpdateActionStates() { Window.UpdateActionStates(true); }

// AddMagazine takes no position as an argument, so the number is left in the rules before the
// call. With 3 magazines InsertMagNo becomes 4, which puts the new one at the end. Both fields
// keep these values afterwards.
void TWizardWindowView::AppendMagazine(TMagType type, bool occupied, bool used)
{
    TTableRules& rules = Window.Session->TableRules;
    rules.InsertMode = false;
    rules.InsertMagNo = MagazineCount() + 1;
    rules.AddMagazine(type, occupied, used);
}

void TWizardWindowView::TakeAllSlidesIntoTimeline()
{
    TShowTables& tables = Window.Session->ShowTables;
    {
        // One bulk change with the slot filter off: every slot of every magazine is chosen (the
        // Hidden twin is never filtered) and the occupied ones become steps in one undo step.
        TTableHandlerBracket bracket(tables, nullptr, true);
        TSQLMemTable& slots = tables.TableSlideHidden;
        // The bookmarks are gathered first and handed over in one call, so the table is not being
        // walked while steps are added. An inactive or empty table leaves the list empty and
        // nothing is added.
        std::vector<TBookmark> all;
        if (slots.Active()) {
            all.reserve(size_t(slots.RecordCount()));
            for (slots.First(); !slots.Eof(); slots.Next())
                all.push_back(slots.GetBookmark());
        }
        if (!all.empty())
            Window.Session->TableRules.AddSlotsToTimeline(false, all);
    }
    // Stands outside the inner block on purpose: the bracket has ended its bulk change before the
    // selection is cleared.
    Window.GridEditors->SlideSelectNoneExecute();
}

void TWizardWindowView::TimelineCheckExecute() { Window.CheckActions->TimelineCheckExecute(); }
void TWizardWindowView::TimelineScaleSlideShowExecute() { Window.ShowInfoActions->TimelineScaleSlideShowExecute(); }
void TWizardWindowView::TimelineGraphExecute() { Window.FormTimelineGraph->TimelineGraphExecute(); }

void TWizardWindowView::ScreenSimulationOn()
{
    Window.FormTimelineGraph->ScreenSimulationShowHideExecute(TShowHideSender::On);
}

void TWizardWindowView::ProjectorActivateExecute() { Window.ProjectorActions->ProjectorActivateExecute(); }
void TWizardWindowView::ProjectorRemoteControlExecute() { Window.ProjectorActions->ProjectorRemoteControlExecute(); }
void TWizardWindowView::TransferTimelineToProjector() { Window.FormRemoteControl->BitBtnTransferTimelineProjectorClick(); }

// A missing or disabled grid is passed over and the focus stays where it is.
void TWizardWindowView::FocusMagazineGrid()
{
    if (QTableView* grid = Window.DBGridMagazine; grid && grid->isEnabled())
        grid->setFocus(Qt::OtherFocusReason);
}

// Pending events run inside the call, user input included, so the logic can be entered again
// before it returns.
void TWizardWindowView::ProcessMessages() { QCoreApplication::processEvents(); }
void TWizardWindowView::ShowDefaultValues() { Window.FormDefaultValues->ShowModal(); }
void TWizardWindowView::ShowSlideShowDescription() { Window.RecordDialogs->SlideShowDescriptionExecute(); }
void TWizardWindowView::ShowHelp(int topic) { Window.ShowHelp(1, topic); }
// Leaves through done and not through reject, because reject is overridden to ask the logic and
// does not close by itself. When this is called from a handler, Run still calls ShowState
// afterwards on the hidden window.
void TWizardWindowView::CloseWizard() { Form.done(QDialog::Accepted); }

// ==== the window ===============================================================================

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A blue, word-wrapped explanation.
QLabel* NewExplanation(const char* text, QWidget* parent)
{
    auto* label = new QLabel(Text(text), parent);
    label->setWordWrap(true);
    // Through the palette, not a style sheet, so that the label follows the window's font.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
    label->setPalette(palette);
    return label;
}

// Works for widget classes whose constructor takes a text and a parent, such as buttons, radio
// buttons and check boxes. Without a hint no tool tip is set.
template <class T>
T* NewControl(QWidget* parent, const char* name, const char* caption, const char* hint = nullptr)
{
    auto* control = new T(Text(caption), parent);
    control->setObjectName(QString::fromLatin1(name));
    if (hint)
        control->setToolTip(Text(hint));
    return control;
}

} // namespace

TFormWizard::TFormWizard(TCarvelin& window)
    : QDialog(&window, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                           Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint),
      Window(window), Wizard(window.DefaultValues), view_(std::make_unique<TWizardWindowView>(window, *this))
{
    setObjectName(QStringLiteral("FormWizard"));
    setWindowTitle(QStringLiteral("Carvelin Wizard"));
    setModal(true);
    // Wizard gets a plain pointer; the window keeps ownership through view_.
    Wizard.View.Set(view_.get());
    BuildPages();
    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
    SetHelpTopic(this, 66);
    // The window is built once and the action shows this same instance each time, so
    // SlideShowWizardExecute has to refresh what an earlier session left.
    window.ConnectAction(TActionId::SlideShowWizard, this, [this] { SlideShowWizardExecute(); });
}

// Runs before the member view_ is destroyed, so Wizard does not keep a pointer to a dead view.
TFormWizard::~TFormWizard() { Wizard.View.Unset(view_.get()); }

// Null brings the window's own view back. Another view is held by pointer, so it has to live until
// it is replaced.
void TFormWizard::SetView(TSlideShowWizardView* view) { Wizard.View.Set(view ? view : view_.get()); }

void TFormWizard::BuildPages()
{
    PageControlWizardState = new QTabWidget(this);
    PageControlWizardState->setObjectName(QStringLiteral("PageControlWizardState"));
    PageControlWizardState->setIconSize(QSize(24, 24));
    // Without scroll buttons the tabs need room side by side, which is why FitWidthToWorkArea
    // makes their font smaller on a narrow screen.
    PageControlWizardState->setUsesScrollButtons(false);
    PageControlWizardState->tabBar()->setExpanding(false);

    struct TPageText {
        const char* name;
        const char* tab;
        const char* group;
    };
    // The order must match the page values of the logic: the position in this table is the tab
    // index, and ShowState and the tab handler convert Wizard.Page straight to it.
    static const TPageText pages[WizardPageCount] = {
        {"TabSheetAction", "Aktion", "Was möchten Sie tun?"},
        {"TabSheetDefaults", "Voreinstellungen", "Voreinstellungen und Dia-Show-Beschreibung"},
        {"TabSheetMagazineCount", "Typ und Zahl der Magazine",
         "Wieviel Magazine welchen Typs soll die Dia-Show beinhalten?"},
        {"TabSheetInsertMagazines", "Magazine einfügen", "Magazine einfügen"},
        {"TabSheetTimelineCheck", "Timeline-Check", "Timeline-Check und Skalierung der Dia-Show"},
        {"TabSheetSendSlideShow", "Dia-Show übergeben",
         "Dia-Show an die grafische Darstellung der Timeline oder die Fernbedienung übergeben"},
    };
    // Each page: its group box with the page's controls on the left and its picture at the top
    // right; the controls go into the returned column.
    QVBoxLayout* columns[WizardPageCount] = {};
    QWidget* groups[WizardPageCount] = {};
    for (int i = 0; i < WizardPageCount; ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(pages[i].name));
        TabSheets[i] = sheet;
        auto* group = new QGroupBox(Text(pages[i].group), sheet);
        groups[i] = group;
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->addWidget(group);
        auto* row = new QHBoxLayout(group);
        columns[i] = new QVBoxLayout;
        // The column takes all spare width; the picture beside it keeps its own.
        row->addLayout(columns[i], 1);
        auto* picture = new QLabel(group);
        picture->setObjectName(QStringLiteral("ImagePage%1").arg(i));
        picture->setPixmap(QPixmap::fromImage(DrawWizardPagePicture(i)));
        picture->setAlignment(Qt::AlignTop | Qt::AlignRight);
        row->addWidget(picture, 0, Qt::AlignTop);
        PageControlWizardState->addTab(sheet, QIcon(QPixmap::fromImage(DrawWizardTabImage(i))), Text(pages[i].tab));
    }

    // Action page.
    QWidget* g = groups[wpAction];
    RadioButtonCreateNewSlideShow =
        NewControl<QRadioButton>(g, "RadioButtonCreateNewSlideShow", "Eine &neue Dia-Show erstellen");
    RadioButtonFinishExistingSlideShow =
        NewControl<QRadioButton>(g, "RadioButtonFinishExistingSlideShow", "Eine &bestehende Dia-Show fertigstellen");
    RadioButtonPresentSlideShow =
        NewControl<QRadioButton>(g, "RadioButtonPresentSlideShow", "Eine fertige Dia-Show &präsentieren");
    const std::pair<QRadioButton*, const char*> actions[] = {
        {RadioButtonCreateNewSlideShow,
         "Hiermit können Sie eine neue Dia-Show erstellen. Sie können entscheiden, wieviel Magazine die Dia-Show "
         "beinhalten soll. Die Magazine werden automatisch mit Dias gefüllt."},
        {RadioButtonFinishExistingSlideShow,
         "Hiermit können Sie eine bestehende Dia-Show fertigstellen. Das beinhaltet im einzelnen die Durchführung "
         "des Timeline-Check und die Skalierung der Dia-Show."},
        {RadioButtonPresentSlideShow,
         "Hiermit können Sie eine fertige Dia-Show präsentieren. Sie können sie an die grafische Darstellung der "
         "Timeline oder die Fernbedienung übergeben."},
    };
    // Runs parallel to the table above: entry k is the action of button k, so both must be
    // reordered together.
    const TWizardAction actionOf[] = {TWizardAction::CreateNew, TWizardAction::FinishExisting, TWizardAction::Present};
    for (int k = 0; k < 3; ++k) {
        columns[wpAction]->addWidget(actions[k].first);
        QLabel* label = NewExplanation(actions[k].second, g);
        // Indents the explanation by 20 pixels, so that it reads as belonging to the radio button
        // above it.
        label->setContentsMargins(20, 0, 0, 6);
        columns[wpAction]->addWidget(label);
        // clicked is sent for the user's clicks but not for setChecked, so this handler needs no
        // test of showingState_, unlike the combo and check boxes.
        connect(actions[k].first, &QRadioButton::clicked, this,
                [this, a = actionOf[k]] { Run([this, a] { Wizard.ActionClick(a); }); });
    }
    columns[wpAction]->addStretch(1);

    // Defaults page.
    g = groups[wpDefaults];
    ButtonDefaults = NewControl<QPushButton>(g, "ButtonDefaults", "&Voreinstellungen", "Voreinstellungen festlegen");
    ButtonDescription = NewControl<QPushButton>(g, "ButtonDescription", "&Beschreibung der Dia-Show",
                                                "Beschreibung der Dia-Show");
    // Keeps Return for Next or Finish while one of these buttons has the focus.
    for (QPushButton* b : {ButtonDefaults, ButtonDescription})
        b->setAutoDefault(false);
    columns[wpDefaults]->addWidget(NewExplanation(
        "Sie sollten zunächst verschiedene Voreinstellungen festlegen, die die gesamte Dia-Show betreffen (z.B. "
        "Projektor-Typ, Magazin-Typ, Standard-Überblendzeit usw.). Einzelne Werte können später jederzeit noch "
        "geändert werden.",
        g));
    columns[wpDefaults]->addWidget(ButtonDefaults, 0, Qt::AlignLeft);
    columns[wpDefaults]->addSpacing(12);
    columns[wpDefaults]->addWidget(NewExplanation(
        "Dann sollten Sie der Dia-Shwow eine aussagekräftige Beschreibung beifügen, damit Sie auch später noch "
        "wissen, was sie enthält.",
        g));
    columns[wpDefaults]->addWidget(ButtonDescription, 0, Qt::AlignLeft);
    columns[wpDefaults]->addStretch(1);
    connect(ButtonDefaults, &QPushButton::clicked, this, [this] { Run([this] { Wizard.ButtonDefaultsClick(); }); });
    connect(ButtonDescription, &QPushButton::clicked, this,
            [this] { Run([this] { Wizard.ButtonDescriptionClick(); }); });

    // Magazine page.
    g = groups[wpMagazineCount];
    ComboBoxMagazineType = new TVelComboBox(g);
    ComboBoxMagazineType->setObjectName(QStringLiteral("ComboBoxMagazineType"));
    // The item index is the type number itself, and the logic receives that index.
    for (int type = 0; type < WizardMagazineTypeCount; ++type)
        ComboBoxMagazineType->addItem(MagTypeText(type));
    ComboBoxMagazineCount = new TVelComboBox(g);
    ComboBoxMagazineCount->setObjectName(QStringLiteral("ComboBoxMagazineCount"));
    // Here index and number differ by one: index 0 stands for 1 magazine and index 4 for 5.
    for (int n = 1; n <= WizardMaxMagazineCount; ++n)
        ComboBoxMagazineCount->addItem(QString::number(n));
    for (TVelComboBox* box : {ComboBoxMagazineType, ComboBoxMagazineCount})
        box->setMaxVisibleItems(10);
    auto* typeLabel = new QLabel(Text("Magazin-&Typ:"), g);
    typeLabel->setBuddy(ComboBoxMagazineType);
    auto* countLabel = new QLabel(Text("&Zahl der Magazine:"), g);
    countLabel->setBuddy(ComboBoxMagazineCount);
    columns[wpMagazineCount]->addWidget(typeLabel);
    columns[wpMagazineCount]->addWidget(ComboBoxMagazineType, 0, Qt::AlignLeft);
    columns[wpMagazineCount]->addSpacing(8);
    columns[wpMagazineCount]->addWidget(countLabel);
    columns[wpMagazineCount]->addWidget(ComboBoxMagazineCount, 0, Qt::AlignLeft);
    columns[wpMagazineCount]->addSpacing(12);
    columns[wpMagazineCount]->addWidget(NewExplanation(
        "Der Magazin-Typ, den Sie hier auswählen, beeinflusst nicht den in den Voreinstellungen eingetragenen "
        "Magazin-Typ.",
        g));
    columns[wpMagazineCount]->addStretch(1);
    // Connected after the items are in, since adding the first one already changes the current
    // index. The signal also comes from setCurrentIndex in ShowState; without the flag, Run would
    // be entered again in the middle of that copying.
    connect(ComboBoxMagazineType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showingState_)
            Run([this, index] { Wizard.MagazineTypeChange(index); });
    });
    connect(ComboBoxMagazineCount, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!showingState_)
            Run([this, index] { Wizard.MagazineCountChange(index); });
    });

    // Insert page.
    g = groups[wpInsertMagazines];
    for (const char* text :
         {"Die Magazine werden nun in Ihre Dia-Show eingefügt und mit Dias aufgefüllt. Dann sollten Sie Ihre "
          "Dia-Show erst einmal sichern.",
          "Im Dia-Editor können Sie dann folgendes tun: das Belegt-Feld ändern, das Dia-Format ändern, dem Dia "
          "einen Kommentar geben oder eine Bild-Datei hinzufügen.",
          "Danach übertragen Sie die gewünschten Dias in die Timeline und führen im Timeline-Editor alle "
          "erforderlichen Änderungen durch.",
          "Wenn Sie auch damit fertig sind, können Sie den Wizard erneut aufrufen, um Unterstützung beim weiteren "
          "Vorgehen zu erhalten.",
          "Sie können aber auch den Live-Modus verwenden, um eine Dia-Show \"On the fly\" zu erstellen. Sie wählen "
          "beim Projizieren einfach die Dias aus, die in die Show übernommen werden sollen."})
        columns[wpInsertMagazines]->addWidget(NewExplanation(text, g));
    CheckBoxUseLiveMode = NewControl<QCheckBox>(g, "CheckBoxUseLiveMode", "Ich möchte den Live-Modus verwenden",
                                                "Den Live-Modus verwenden (Projektor muss betriebsbereit sein)");
    ButtonInsertMagazinesHelp = NewControl<QPushButton>(g, "ButtonInsertMagazinesHelp", "Weitere &Hilfe");
    ButtonInsertMagazinesHelp->setAutoDefault(false);
    auto* liveRow = new QHBoxLayout;
    liveRow->addWidget(CheckBoxUseLiveMode);
    liveRow->addStretch(1);
    liveRow->addWidget(ButtonInsertMagazinesHelp);
    columns[wpInsertMagazines]->addLayout(liveRow);
    columns[wpInsertMagazines]->addStretch(1);
    // Writes the choice straight into the logic without Run, so the other controls are not
    // refreshed until the next ShowState. The check box for scaling works the same way.
    connect(CheckBoxUseLiveMode, &QCheckBox::toggled, this, [this](bool on) {
        if (!showingState_)
            Wizard.UseLiveMode = on;
    });
    connect(ButtonInsertMagazinesHelp, &QPushButton::clicked, this,
            [this] { Run([this] { Wizard.ButtonInsertMagazinesHelpClick(); }); });

    // Timeline-check page.
    g = groups[wpTimelineCheck];
    columns[wpTimelineCheck]->addWidget(NewExplanation(
        "Es wird nun der Timeline-Check für die Dia-Show durchgeführt. Danach können Sie die Dia-Show noch "
        "skalieren.",
        g));
    CheckBoxScaleSlideShow = NewControl<QCheckBox>(g, "CheckBoxScaleSlideShow", "Ich möchte die Dia-Show skalieren");
    columns[wpTimelineCheck]->addWidget(CheckBoxScaleSlideShow);
    columns[wpTimelineCheck]->addStretch(1);
    connect(CheckBoxScaleSlideShow, &QCheckBox::toggled, this, [this](bool on) {
        if (!showingState_)
            Wizard.ScaleSlideShow = on;
    });

    // Hand-over page.
    g = groups[wpSendSlideShow];
    columns[wpSendSlideShow]->addWidget(NewExplanation(
        "Sie können die Dia-Show an die grafische Darstellung der Timeline (Leinwand-Simulation) oder an die "
        "Fernbedienung (Leinwand-Simulation oder Präsentation am Projektor) übergeben. Was möchten Sie tun?",
        g));
    RadioButtonSendSlideShowToTimelineGraph =
        NewControl<QRadioButton>(g, "RadioButtonSendSlideShowToTimelineGraph",
                                 "Die Dia-Show an die grafische Darstellung der &Timeline übergeben");
    RadioButtonSendSlideShowToRemoteControl = NewControl<QRadioButton>(
        g, "RadioButtonSendSlideShowToRemoteControl", "Die Dia-Show an die &Fernbedienung übergeben");
    RadioButtonSendSlideShowDoNothing =
        NewControl<QRadioButton>(g, "RadioButtonSendSlideShowDoNothing", "&Keines von beiden");
    const std::pair<QRadioButton*, TWizardHandOver> handOvers[] = {
        {RadioButtonSendSlideShowToTimelineGraph, TWizardHandOver::TimelineGraph},
        {RadioButtonSendSlideShowToRemoteControl, TWizardHandOver::RemoteControl},
        {RadioButtonSendSlideShowDoNothing, TWizardHandOver::DoNothing},
    };
    for (const auto& [button, handOver] : handOvers) {
        columns[wpSendSlideShow]->addWidget(button);
        // The value is copied into the handler because the table is local and gone by the time the
        // button is clicked.
        connect(button, &QRadioButton::clicked, this,
                [this, h = handOver] { Run([this, h] { Wizard.HandOverClick(h); }); });
    }
    columns[wpSendSlideShow]->addStretch(1);

    // The user cannot change the page on the tabs: a change the buttons did not make goes back.
    connect(PageControlWizardState, &QTabWidget::currentChanged, this, [this](int index) {
        if (!showingState_ && index != int(Wizard.Page) && !TSlideShowWizard::PageControlWizardStateChanging()) {
            // Blocks the tab widget's own signal, so the way back does not call this handler
            // again. The tab bar inside it is not blocked and still makes the page change.
            const QSignalBlocker block(PageControlWizardState);
            PageControlWizardState->setCurrentIndex(int(Wizard.Page));
        }
    });

    ButtonPrev = NewControl<QPushButton>(this, "ButtonPrev", "< &Zurück");
    ButtonNext = NewControl<QPushButton>(this, "ButtonNext", "&Weiter >");
    ButtonFinish = NewControl<QPushButton>(this, "ButtonFinish", "&Fertigstellen");
    ButtonCancel = NewControl<QPushButton>(this, "ButtonCancel", "Abbrechen");
    ButtonHelp = NewControl<QPushButton>(this, "ButtonHelp", "&Hilfe");
    // Next and Finish are left out: they take turns as the default button in ShowState.
    for (QPushButton* b : {ButtonPrev, ButtonCancel, ButtonHelp})
        b->setAutoDefault(false);
    connect(ButtonPrev, &QPushButton::clicked, this, [this] { Run([this] { Wizard.ButtonPrevClick(); }); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { Run([this] { Wizard.ButtonNextClick(); }); });
    connect(ButtonFinish, &QPushButton::clicked, this, [this] { Run([this] { Wizard.ButtonFinishClick(); }); });
    // Takes the same way as Escape: both end in the overridden reject.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { Run([this] { Wizard.HelpExecute(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {ButtonPrev, ButtonNext, ButtonFinish, ButtonCancel, ButtonHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControlWizardState, 1);
    layout->addLayout(buttons);
    resize(605, 390);
}

// The one path from a click to the logic and back to the screen. The handler may change any part
// of the wizard's state, since all of it is shown afterwards; it must not destroy the window,
// because ShowState still uses the controls.
void TFormWizard::Run(const std::function<void()>& handler)
{
    handler();
    ShowState();
}

// Copies everything in one direction, from Wizard to the controls, whatever has changed. State
// added to the logic needs a line here to become visible. The flag is set around the whole
// copying, as the combo boxes, check boxes and tabs all report changes made by code too.
void TFormWizard::ShowState()
{
    showingState_ = true;
    const TSlideShowWizard& w = Wizard;
    PageControlWizardState->setCurrentIndex(int(w.Page));
    // Radio buttons of a group can only be unchecked all together while they are not exclusive.
    auto check = [](std::initializer_list<std::pair<QRadioButton*, bool>> buttons) {
        for (const auto& [button, on] : buttons) {
            button->setAutoExclusive(false);
            button->setChecked(on);
        }
        for (const auto& [button, on] : buttons)
            button->setAutoExclusive(true);
    };
    // An action that matches none of the three leaves all of them unchecked.
    check({{RadioButtonCreateNewSlideShow, w.Action == TWizardAction::CreateNew},
           {RadioButtonFinishExistingSlideShow, w.Action == TWizardAction::FinishExisting},
           {RadioButtonPresentSlideShow, w.Action == TWizardAction::Present}});
    RadioButtonCreateNewSlideShow->setEnabled(w.CreateNewEnabled);
    RadioButtonFinishExistingSlideShow->setEnabled(w.FinishExistingEnabled);
    RadioButtonPresentSlideShow->setEnabled(w.PresentEnabled);
    check({{RadioButtonSendSlideShowToTimelineGraph, w.HandOver == TWizardHandOver::TimelineGraph},
           {RadioButtonSendSlideShowToRemoteControl, w.HandOver == TWizardHandOver::RemoteControl},
           {RadioButtonSendSlideShowDoNothing, w.HandOver == TWizardHandOver::DoNothing}});
    ComboBoxMagazineType->setCurrentIndex(w.MagazineTypeIndex);
    ComboBoxMagazineCount->setCurrentIndex(w.MagazineCountIndex);
    CheckBoxUseLiveMode->setChecked(w.UseLiveMode);
    CheckBoxScaleSlideShow->setChecked(w.ScaleSlideShow);
    ButtonPrev->setEnabled(w.PrevEnabled);
    ButtonNext->setEnabled(w.NextEnabled);
    ButtonFinish->setEnabled(w.FinishEnabled);
    // Next and Finish are both default buttons: the one that is enabled takes Return.
    ButtonFinish->setDefault(w.FinishEnabled);
    // If both buttons are enabled, Finish takes Return and Next does not.
    ButtonNext->setDefault(!w.FinishEnabled);
    showingState_ = false;
}

// The order matters: the logic prepares its state, the controls take it over, and only then does
// the modal loop start. The result is the one given to done.
int TFormWizard::SlideShowWizardExecute()
{
    Wizard.FormShow();
    ShowState();
    return exec();
}

void TFormWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event from the window system, such as a return from the minimized state, must not
    // resize or move the window again.
    if (event->spontaneous())
        return;
    // Each step builds on the one before: the font decides the widths, the width decides how many
    // lines the explanations take, and the place at the right edge needs the final frame.
    ApplyFontSize(this);
    FitWidthToWorkArea();
    FitHeightToTexts();
    PlaceAtTopRight();
}

void TFormWizard::FitWidthToWorkArea()
{
    const QRect area = Window.GetWorkArea();
    QTabBar* tabs = PageControlWizardState->tabBar();
    tabs->setFont(QFont()); // the window's own, as far as it fits
    if (area.isEmpty())
        return;
    // Width the frame adds to the client area; the work area has to hold both.
    const int frame = WindowFrame(this).width() - width();
    const auto need = [this] {
        // The tab widget measures its tab bar anew; the layout its items.
        PageControlWizardState->updateGeometry();
        // Cached sizes still belong to the previous tab font. They are dropped and worked out
        // again, otherwise the loop below would measure the same width each time.
        layout()->invalidate();
        layout()->activate();
        return minimumSizeHint().width();
    };
    // Tries one point less at a time and stops as soon as the window fits or the least size is
    // reached. With a window font of 12, a need of 1300, a frame of 16 and an area of 1280, 1316
    // is too wide and the tabs get 11; if the need is then 1210, 1226 fits and 11 stays.
    for (int size = font().pointSize() - 1; size >= LeastFittedFontSize && need() + frame > area.width(); --size) {
        QFont smaller = font();
        smaller.setPointSize(size);
        tabs->setFont(smaller);
    }
    // Narrows a window that is too wide but does not go below what the layout needs: in an area of
    // 1280 with a frame of 16 it becomes 1264, or wider if need() asks for more.
    if (width() + frame > area.width())
        resize(std::max(need(), area.width() - frame), height());
}

void TFormWizard::FitHeightToTexts()
{
    // The layout gives a window its least height without asking the word-wrapped explanations
    // how many lines they take at the window's width: the window takes the height they need
    // (on every page), as far as the work area lets it.
    layout()->activate();
    int need = layout()->totalHeightForWidth(width());
    // The frame's height is taken off first: an area of 728 with a frame of 39 allows 689. An
    // empty area sets no limit.
    if (const QRect area = Window.GetWorkArea(); !area.isEmpty())
        need = std::min(need, area.height() - (WindowFrame(this).height() - height()));
    // The window grows but does not shrink here, so spare height from its designed size stays.
    if (need > height())
        resize(width(), need);
}

void TFormWizard::PlaceAtTopRight()
{
    // Without a first monitor the window stays where it was put.
    const std::optional<QRect> monitor = MonitorGeometry(0);
    if (!monitor)
        return;
    const QRect frame = WindowFrame(this);
    // Position and size are those of the whole frame, so its right edge meets the monitor's: at x
    // = 0 with a width of 1920, a frame of 621 starts at 1299. This uses the full monitor, not the
    // work area that limits the size.
    MoveWindowFrame(this, {monitor->x() + monitor->width() - frame.width(), monitor->y()});
}

// Does not close the window itself: the logic decides in ButtonCancelClick and closes through the
// view's CloseWizard. If it does not, the window stays open and shows the current state.
void TFormWizard::reject()
{
    Run([this] { Wizard.ButtonCancelClick(); });
}
