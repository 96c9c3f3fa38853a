// The column display windows of the editor grids.

#include "model/ui/FormGridDisplay.h"

#include "app/ui/Carvelin.h"
#include "app/ui/WindowSetup.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Turns the literals of the column definitions into a string list; they are read as Latin-1, so
// field names must stay within that set.
QStringList Fields(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

} // namespace

// Stores the grid's kind and the editors; the controls come from Build, which the derived
// constructors call with their own groups. The editors are held by reference and must outlive the
// window.
TFormGridDisplay::TFormGridDisplay(TEditorGrid kind, TGridEditors& editors, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Kind(kind), Editors(editors)
{
    // Not modal, so the user can go on working in the grid while the window stays on top of it.
    setModal(false);
}

// Looks the grid up anew at each call instead of keeping a pointer. The result can be null, which
// the handlers that use the grid directly test first.
TDbAltGrid* TFormGridDisplay::Grid() const
{
    return Editors.EditorGrid(Kind);
}

// Searches by object name, the first string of a box definition, and gives null for a name that no
// box has.
QCheckBox* TFormGridDisplay::ColumnBox(const QString& name) const
{
    for (const TColumnBox& b : ColumnBoxes)
        if (b.Box->objectName() == name)
            return b.Box;
    return nullptr;
}

// Lays out the window from top to bottom: column boxes, height factor, optional picture box,
// buttons. It adds to ColumnBoxes and installs the main layout, so it is meant to run once per
// window.
void TFormGridDisplay::Build(const std::vector<TGroupDef>& groups, const QString& heightHint,
                             const QString& imagesCaption, const QString& imagesHint)
{
    auto* main = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns);
    // Groups stack in columns of about a dozen boxes.
    QVBoxLayout* column = nullptr;
    int filled = 0;
    for (const TGroupDef& g : groups) {
        // A group is never split over two columns. The timeline window's groups of 5, 2 and 4
        // boxes fill the first column with 11; the next group of 4 would make 15 and opens a
        // second, which ends at 5; the two audio groups of 10 then take a column each.
        if (!column || filled + int(g.Boxes.size()) > 12) {
            column = new QVBoxLayout;
            columns->addLayout(column);
            filled = 0;
        }
        auto* group = new QGroupBox(g.Caption, this);
        auto* boxes = new QVBoxLayout(group);
        for (const TBoxDef& d : g.Boxes) {
            auto* box = new QCheckBox(QString::fromUtf8(d.Caption), group);
            box->setObjectName(QString::fromLatin1(d.Name));
            // Just a starting value: FormShow replaces it with the grid's state before the window
            // appears.
            box->setChecked(true);
            boxes->addWidget(box);
            ColumnBoxes.push_back({box, d.Fields});
            // The handler keeps the index and not a reference, because a later push_back can move
            // the vector's elements.
            const size_t index = ColumnBoxes.size() - 1;
            // The clicked signal comes from the user's click and not from setChecked, so code that
            // checks a box must call ColumnBoxClick itself.
            connect(box, &QCheckBox::clicked, this, [this, index] { ColumnBoxClick(ColumnBoxes[index]); });
        }
        column->addWidget(group);
        filled += int(g.Boxes.size());
    }
    // A stretch at the foot of each column keeps shorter columns aligned at the top.
    for (int i = 0; i < columns->count(); ++i)
        if (auto* c = qobject_cast<QVBoxLayout*>(columns->itemAt(i)->layout()))
            c->addStretch();

    auto* height = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Faktor für Zeilenhöhe:"), this);
    UpDownRowHeight = new QSpinBox(this);
    UpDownRowHeight->setObjectName(QStringLiteral("UpDownRowHeight"));
    // The range is set before valueChanged is connected: it lifts the spin box's initial 0 to 1,
    // and that change must not reach the grid.
    UpDownRowHeight->setRange(1, 10);
    UpDownRowHeight->setToolTip(heightHint);
    // The spin box's own line edit is made read-only, so the factor changes in steps and not by
    // typed digits.
    EditRowHeight = UpDownRowHeight->findChild<QLineEdit*>();
    if (EditRowHeight) {
        EditRowHeight->setObjectName(QStringLiteral("EditRowHeight"));
        EditRowHeight->setReadOnly(true);
    }
    label->setBuddy(UpDownRowHeight);
    label->setToolTip(heightHint);
    // Unlike clicked, valueChanged also fires for a setValue from code; FormShow therefore blocks
    // the signal while it loads the factor.
    connect(UpDownRowHeight, &QSpinBox::valueChanged, this, [this] { UpDownRowHeightClick(); });
    height->addWidget(label);
    height->addWidget(UpDownRowHeight);
    height->addStretch();
    main->addLayout(height);
    // With an empty caption CheckBoxShowImages stays null, so its users have to test it.
    if (!imagesCaption.isEmpty()) {
        CheckBoxShowImages = new QCheckBox(imagesCaption, this);
        CheckBoxShowImages->setObjectName(QStringLiteral("CheckBoxShowImages"));
        CheckBoxShowImages->setToolTip(imagesHint);
        connect(CheckBoxShowImages, &QCheckBox::clicked, this, [this] { CheckBoxShowImagesClick(); });
        main->addWidget(CheckBoxShowImages);
    }

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // A push button in a dialog is an auto-default button unless told otherwise, and Enter
        // could then press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    ButtonShowAllColumns = button("ButtonShowAllColumns", "Alle Spalten an&zeigen");
    ButtonFitColumnWidth = button("ButtonFitColumnWidth", "Spalten&breite an Inhalt anpassen");
    buttons->addStretch();
    ButtonClose = button("ButtonClose", "&Schließen");
    ButtonHelp = button("ButtonHelp", "&Hilfe");
    main->addLayout(buttons);
    connect(ButtonShowAllColumns, &QPushButton::clicked, this, [this] { ButtonShowAllColumnsClick(); });
    connect(ButtonFitColumnWidth, &QPushButton::clicked, this, [this] { ButtonFitColumnWidthClick(); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonCloseClick(); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { HelpExecute(); });
    auto* help = new QAction(QStringLiteral("&Hilfe"), this);
    help->setObjectName(QStringLiteral("Help"));
    help->setShortcut(Qt::Key_F1);
    connect(help, &QAction::triggered, this, [this] { HelpExecute(); });
    // The shortcut works once the action belongs to the window; creating it with the window as
    // parent is not enough.
    addAction(help);

    AdjustFormToScreen(this);
    RefreshActionStatesWhenDeactivated(this);
}

// Runs at each show, so a window that was closed and opened again picks up what changed in the
// grid meanwhile. The state is loaded before the base class handles the event, and centring comes
// last.
void TFormGridDisplay::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

// Loads the grid's present state into the controls with their signals blocked, then sets the
// button state that depends on the boxes. Without a grid the controls stay as they are.
void TFormGridDisplay::FormShow()
{
    ApplyFontSize(this);
    // A Shift title click that opened the window is used up.
    Editors.ShiftPressed = false;
    TDbAltGrid* g = Grid();
    if (!g)
        return;
    // The boxes take the grid's state; their handlers would only set it again.
    for (const TColumnBox& b : ColumnBoxes) {
        // The first field of a box speaks for all its columns. A field without a column gives a
        // negative index and leaves the box unchecked.
        const int column = g->FindColumn(b.Fields.value(0));
        const QSignalBlocker blocker(b.Box);
        b.Box->setChecked(column >= 0 && g->ColumnVisible(column));
    }
    if (CheckBoxShowImages) {
        const QSignalBlocker blocker(CheckBoxShowImages);
        // The box shows the stored setting of this grid's kind, the one CheckBoxShowImagesClick
        // writes together with the grid's flag.
        const TDefaultValues& settings = Editors.Window.DefaultValues;
        CheckBoxShowImages->setChecked(Kind == egSlide ? settings.ShowSlideGridImages : settings.ShowTimelineGridImages);
    }
    {
        const QSignalBlocker blocker(UpDownRowHeight);
        // The factor is worked back by whole-number division: a band height of 60 over a default
        // of 20 gives 3, and 50 gives 2. The lower bound of 1 prevents a division by zero, and the
        // spin box clamps the result to 1 to 10.
        UpDownRowHeight->setValue(g->BandHeight() / std::max(1, g->DefaultBandHeight()));
    }
    UpdateShowAllColumnsButton();
    Editors.SelectFirstVisibleColumn(Kind);
}

// One unchecked box is enough to enable the button. It reads the boxes and not the grid, so the
// boxes must be up to date when it is called.
void TFormGridDisplay::UpdateShowAllColumnsButton()
{
    bool all = true;
    for (const TColumnBox& b : ColumnBoxes)
        all = all && b.Box->isChecked();
    ButtonShowAllColumns->setEnabled(!all);
}

// Reads the new state from the box, so the box must be switched before the call. A click has done
// that already; ButtonShowAllColumnsClick does it by hand.
void TFormGridDisplay::ColumnBoxClick(const TColumnBox& box)
{
    TDbAltGrid* g = Grid();
    if (!g)
        return;
    const bool visible = box.Box->isChecked();
    // value(0) gives an empty string for a box without fields, and the reference keeps the
    // returned copy alive to the end of the method.
    const QString& first = box.Fields.value(0);
    // The picture column is as wide as a row is high.
    if (Kind == egSlide && first == u"Picture") {
        // The height must be set before the width, which is read back from BandHeight just below.
        g->SetBandHeight(UpDownRowHeight->value() * g->DefaultBandHeight());
        if (const int c = g->FindColumn(first); c >= 0)
            g->SetColumnWidth(c, g->BandHeight());
    }
    // The loop goes on after a match, since several columns can carry the same field. Expandable
    // columns are left out.
    for (int c = 0; c < g->ColumnCount(); ++c)
        if (!g->IsExpandable(c) && box.Fields.contains(g->ColumnName(c)))
            g->SetColumnVisible(c, visible);
    Editors.SelectNextVisibleColumn(Kind, first);
    UpdateShowAllColumnsButton();
}

// Sets the row height as a multiple of the default, for example 3 * 20 = 60, and fits the widths
// again afterwards.
void TFormGridDisplay::UpDownRowHeightClick()
{
    TDbAltGrid* g = Grid();
    if (!g)
        return;
    g->SetBandHeight(UpDownRowHeight->value() * g->DefaultBandHeight());
    Editors.FitColumnWidths(g, -1);
}

// Writes the choice twice: into the settings, from which InitGridEditors and FormShow read it, and
// into the grid's own flag for the display at hand.
void TFormGridDisplay::CheckBoxShowImagesClick()
{
    TDbAltGrid* g = Grid();
    if (!g || !CheckBoxShowImages)
        return;
    TDefaultValues& settings = Editors.Window.DefaultValues;
    (Kind == egSlide ? settings.ShowSlideGridImages : settings.ShowTimelineGridImages) = CheckBoxShowImages->isChecked();
    g->ShowImages = CheckBoxShowImages->isChecked();
    // ShowImages is a plain field, so the repaint has to be requested here.
    g->viewport()->update();
    Editors.FitColumnWidths(g, -1);
}

void TFormGridDisplay::ButtonShowAllColumnsClick()
{
    for (const TColumnBox& b : ColumnBoxes)
        if (!b.Box->isChecked()) {
            // setChecked does not emit clicked, hence the direct call of the handler. Boxes
            // already checked are skipped, so their columns are not touched again.
            b.Box->setChecked(true);
            ColumnBoxClick(b);
        }
    UpdateShowAllColumnsButton();
    // One refit after all columns are shown, as ColumnBoxClick does none. The selection follows
    // last, because each ColumnBoxClick has moved the grid's column.
    Editors.FitColumnWidths(Grid(), -1);
    Editors.SelectFirstVisibleColumn(Kind);
}

void TFormGridDisplay::ButtonFitColumnWidthClick()
{
    Editors.FitColumnWidths(Grid(), -1);
    Editors.SelectFirstVisibleColumn(Kind);
}

void TFormGridDisplay::ButtonCloseClick()
{
    Editors.SelectFirstVisibleColumn(Kind);
    close();
}

// Shared by the help button and the F1 action.
void TFormGridDisplay::HelpExecute()
{
    Editors.Window.ShowHelp(1, 73);
}

// ---- the three windows ------------------------------------------------------------------------

TFormGridMagazineDisplay::TFormGridMagazineDisplay(TGridEditors& editors, QWidget* parent)
    : TFormGridDisplay(egMagazine, editors, parent)
{
    setObjectName(QStringLiteral("FormGridMagazineDisplay"));
    setWindowTitle(QStringLiteral("Anzeige im Magazin-Editor"));
    // The picture caption is empty here, so this window gets no picture box.
    Build({{QStringLiteral("Aus \"Daten\" folgende Spalten anzeigen"),
            {{"CheckBoxMagNo", "Magazin-Nummer", Fields({"MagNo"})},
             {"CheckBoxMagNoArch", "Magazin-Nummer Archiv", Fields({"MagNoArch"})},
             {"CheckBoxMagType", "Magazin-Typ", Fields({"MagType"})},
             {"CheckBoxMagComment", "Magazin-Kommentar", Fields({"MagComment"})}}},
           {QStringLiteral("Aus \"Informationen\" folgende Spalten anzeigen"),
            {{"CheckBoxSlideCount", "Dia-Anzahl", Fields({"SlideCount"})},
             {"CheckBoxOccupiedCount", "Belegt-Anzahl", Fields({"OccupiedCount"})},
             {"CheckBoxLandscapeCount", "Querformat-Anzahl", Fields({"LandscapeCount"})},
             {"CheckBoxPortraitCount", "Hochformat-Anzahl", Fields({"PortraitCount"})},
             {"CheckBoxUsedCount", "Benutzt-Anzahl", Fields({"UsedCount"})},
             {"CheckBoxQuadraticCount", "Quadratformat-Anzahl", Fields({"QuadraticCount"})}}}},
          QStringLiteral("Legt die Zeilenhöhe im Magazin-Editor fest: Zeilenhöhe = Faktor * normale Zeilenhöhe"),
          QString(), QString());
}

TFormGridSlideDisplay::TFormGridSlideDisplay(TGridEditors& editors, QWidget* parent)
    : TFormGridDisplay(egSlide, editors, parent)
{
    setObjectName(QStringLiteral("FormGridSlideDisplay"));
    setWindowTitle(QStringLiteral("Anzeige im Dia-Editor"));
    // The field name "Picture" ties its box to the test in ColumnBoxClick that couples column
    // width and row height; the two names must change together.
    Build({{QStringLiteral("Folgende Spalten anzeigen"),
            {{"CheckBoxSlideNo", "Dia-Fach-Nummer", Fields({"SlideNo"})},
             {"CheckBoxOccupied", "Belegt", Fields({"Occupied"})},
             {"CheckBoxMagNo", "Magazin-Nummer", Fields({"MagNo"})},
             {"CheckBoxSlideFormat", "Dia-Format", Fields({"SlideFormat"})},
             {"CheckBoxSlideComment", "Dia-Kommentar", Fields({"SlideComment"})},
             {"CheckBoxPictureFileName", "Bild-Datei-Name", Fields({"PictureFileName"})},
             {"CheckBoxPicture", "Bild", Fields({"Picture"})},
             {"CheckBoxUsed", "Benutzt", Fields({"Used"})}}}},
          QStringLiteral("Legt die Zeilenhöhe im Dia-Editor fest: Zeilenhöhe = Faktor * normale Zeilenhöhe"),
          QStringLiteral("&Piktogramme im Dia-Editor anzeigen"),
          QStringLiteral("Kleine Piktogramme im Feld \"Dia-Format\" anzeigen"));
}

namespace {

// The ten boxes of an audio track: the base fields for track 0, with "_1" for track 1.
std::vector<std::pair<const char*, const char*>> AudioBoxes()
{
    // The number of entries is built into the index track * 10 + i of the timeline constructor, so
    // a new entry means a change there too.
    return {{"AudioFileName", "Audio-Datei"},     {"AudioFunction", "Audio-Funktion"},
            {"AudioDissolve", "Ein-/Ausblendzeit"}, {"AudioVolume", "Lautstärke"},
            {"AudioStartPos", "Start-Position"},  {"AudioStopPos", "Stop-Position"},
            {"AudioTrackLength", "Track-Länge"},  {"AudioSyncPoint", "Synchronisations-Punkt"},
            {"AudioTrackLevel", "Track-Pegel"},   {"AudioLooping", "Looping"}};
}

} // namespace

TFormGridTimelineDisplay::TFormGridTimelineDisplay(TGridEditors& editors, QWidget* parent)
    : TFormGridDisplay(egTimeline, editors, parent)
{
    setObjectName(QStringLiteral("FormGridTimelineDisplay"));
    setWindowTitle(QStringLiteral("Anzeige im Timeline-Editor"));
    // The box names must outlive the definitions: they are kept here.
    static std::vector<QByteArray> audioNames;
    // Filled once with all 20 names before the first pointer is taken, and never extended later:
    // the definitions hold constData pointers into these strings. Both tracks carry a suffix here,
    // "_0" and "_1".
    if (audioNames.empty())
        for (int track = 0; track < 2; ++track)
            for (const auto& [field, caption] : AudioBoxes())
                audioNames.push_back(QByteArray("CheckBox") + QByteArray(field) + "_" + QByteArray::number(track));
    std::vector<TGroupDef> groups = {
        {QStringLiteral("Nummern"),
         {{"CheckBoxProgNo", "Programm-Nummer", Fields({"ProgNo"})},
          {"CheckBoxPositionMarker", "Positions-Marker", Fields({"PositionMarker"})},
          {"CheckBoxMagNo", "Magazin-Nummer", Fields({"MagNo"})},
          {"CheckBoxSlideNo", "Dia-Fach-Nummer", Fields({"SlideNo"})},
          {"CheckBoxSlideNoAbs", "Dia-Nummer (absolut)", Fields({"SlideNoAbs"})}}},
        {QStringLiteral("Dia-Eigenschaften"),
         {{"CheckBoxBrightness", "Helligkeit", Fields({"Brightness"})},
          {"CheckBoxSlideFormat", "Dia-Format", Fields({"SlideFormat"})}}},
        {QStringLiteral("Zeiten"),
         {{"CheckBoxCut", "Cut", Fields({"Cut"})},
          {"CheckBoxDissolve", "Überblendzeit", Fields({"Dissolve"})},
          {"CheckBoxPause", "Pause", Fields({"Pause"})},
          {"CheckBoxTimer", "Standzeit", Fields({"Timer"})}}},
        {QStringLiteral("Überblendung"),
         {{"CheckBoxLightFunction", "Überblend-Effekt", Fields({"LightFunction"})},
          {"CheckBoxSpecialTimer", "Standzeit", Fields({"SpecialTimer"})},
          {"CheckBoxCounter", "Zähler", Fields({"Counter"})},
          {"CheckBoxMechFunction", "Mechanische Sonderfunktion", Fields({"MechFunction"})}}},
        {QStringLiteral("Verschiedenes"), {{"CheckBoxSlideComment", "Kommentar", Fields({"SlideComment"})}}},
    };
    for (int track = 0; track < 2; ++track) {
        TGroupDef group{QStringLiteral("Audio-Spur %1").arg(track + 1), {}};
        int i = 0;
        for (const auto& [field, caption] : AudioBoxes()) {
            // The object name always has the track suffix, the field name just for track 1. For
            // track 1 and i = 3 the index is 13, the box "CheckBoxAudioVolume_1" and the field
            // "AudioVolume_1", under the caption "Audio-Spur 2".
            const QString name = QString::fromLatin1(field) + (track ? QStringLiteral("_1") : QString());
            group.Boxes.push_back({audioNames[size_t(track * 10 + i)].constData(), caption, {name}});
            ++i;
        }
        groups.push_back(group);
    }
    Build(groups,
          QStringLiteral("Legt die Zeilenhöhe im Timeline-Editor fest: Zeilenhöhe = Faktor * normale Zeilenhöhe"),
          QStringLiteral("&Piktogramme im Timeline-Editor anzeigen"),
          QStringLiteral("Kleine Piktogramme in den Feldern \"Dia-Format\", \"Licht-Sonderfunktion\" und "
                         "\"Audio-Funktion\" anzeigen"));
}

// The caller owns the window through the pointer, although it may have a Qt parent as well. The
// pointer has to be released before that parent is destroyed, because a Qt parent deletes its
// children.
std::unique_ptr<TFormGridDisplay> MakeFormGridDisplay(TEditorGrid kind, TGridEditors& editors, QWidget* parent)
{
    switch (kind) {
    case egMagazine: return std::make_unique<TFormGridMagazineDisplay>(editors, parent);
    case egSlide: return std::make_unique<TFormGridSlideDisplay>(editors, parent);
    case egTimeline: break;
    }
    // The timeline window is made after the switch, so each path through the function returns a
    // window.
    return std::make_unique<TFormGridTimelineDisplay>(editors, parent);
}
