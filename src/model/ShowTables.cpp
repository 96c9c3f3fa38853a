/*
 * Keeps a show in three tables, magazines, slides and timeline steps, each with a visible table
 * for the grid, a hidden twin of the same table name, an undo and a save table. Getters mostly
 * look values up in the twin and fall back to a setting or to zero; setters write to the twin,
 * whose events refresh the visible table. Bulk changes use TTableHandlerBracket or
 * THiddenRefreshPause, so that rules and refreshes do not fire per row. Several methods take a
 * record number for a magazine or step number, so these must run from 1 without gaps;
 * RenumberProgNos restores that for the steps.
 */
#include "model/ShowTables.h"

#include "app/MessageDlg.h"
#include "model/ShowNumbering.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// One field of a show table with the attributes of the visible table's field object.
struct TFieldSpec {
    // Only the pointer is kept, so the text must live as long as the specs: a literal, or a name
    // held by AudioTrackFields.
    const char* Name;
    TFieldType Type;
    int Size = 0;
    const char* Label = "";
    double Min = 0;
    double Max = 0;
    bool ReadOnly = false;
    bool Required = false;
    int Width = 0;
    const char* DisplayFormat = "";
    const char* EditFormat = "";
    const char* EditMask = "";
    int Precision = 15;
    bool Left = false; // comments, file names and aliases; every other field is centred
};

constexpr const char* TimeMask = "!90:00:00;1;_";

// One list defines the visible, hidden, undo and save table alike, so a field added here appears
// in all four. Label, limits and formats reach only the visible table, through ApplyAttributes.
// The static is built on the first call, and the reference stays valid afterwards.
const std::vector<TFieldSpec>& MagazineFields()
{
    static const std::vector<TFieldSpec> fields = {
        {.Name = "MagNo", .Type = ftSmallint, .Label = "Mag.-Nr.", .Min = 1, .Max = 100, .ReadOnly = true, .Width = 4},
        {.Name = "MagNoArch", .Type = ftSmallint, .Label = "Archiv-Nr.", .Min = 1, .Max = 10000, .Width = 4},
        {.Name = "MagType", .Type = ftString, .Size = 30, .Label = "Magazin-Typ", .Required = true},
        {.Name = "MagComment", .Type = ftString, .Size = 255, .Label = "Kommentar", .Left = true},
        {.Name = "SlideCount", .Type = ftSmallint, .Label = "Dia-Anzahl", .ReadOnly = true, .Width = 3},
        {.Name = "OccupiedCount", .Type = ftSmallint, .Label = "Belegt-Anzahl", .ReadOnly = true, .Width = 3},
        {.Name = "LandscapeCount", .Type = ftSmallint, .Label = "Querformat-Anzahl", .ReadOnly = true, .Width = 3},
        {.Name = "PortraitCount", .Type = ftSmallint, .Label = "Hochformat-Anzahl", .ReadOnly = true, .Width = 3},
        {.Name = "UsedCount", .Type = ftSmallint, .Label = "Benutzt-Anzahl", .ReadOnly = true, .Width = 3},
        {.Name = "NullRowCut", .Type = ftBoolean, .Width = 1},
        {.Name = "NullRowDissolve", .Type = ftFloat, .Min = 0.1, .Max = 25.0, .Width = 4, .EditFormat = "#0.0", .Precision = 2},
        {.Name = "QuadraticCount", .Type = ftSmallint, .Label = "Quadratformat-Anzahl", .ReadOnly = true, .Width = 3},
    };
    return fields;
}

const std::vector<TFieldSpec>& SlideFields()
{
    static const std::vector<TFieldSpec> fields = {
        {.Name = "MagNo", .Type = ftSmallint, .Label = "Mag.-Nr.", .Min = 1, .Max = 100, .ReadOnly = true, .Width = 4},
        {.Name = "SlideNo", .Type = ftSmallint, .Label = "Dia-Fach-Nr.", .Min = 1, .Max = 100, .ReadOnly = true, .Width = 3},
        {.Name = "Occupied", .Type = ftBoolean, .Label = "Belegt", .Required = true, .Width = 1},
        {.Name = "SlideFormat", .Type = ftString, .Size = 10, .Label = "Dia-Format", .Required = true, .Width = 10},
        {.Name = "SlideComment", .Type = ftString, .Size = 255, .Label = "Kommentar", .Left = true},
        {.Name = "PictureFileName", .Type = ftString, .Size = 512, .Label = "Bild-Datei", .ReadOnly = true, .Left = true},
        {.Name = "PictureAliasName", .Type = ftString, .Size = 15, .Label = "Alias für Bild-Datei", .ReadOnly = true, .Left = true},
        {.Name = "Picture", .Type = ftGraphic, .Label = "Bild"},
        {.Name = "Used", .Type = ftBoolean, .Label = "Benutzt", .Width = 1},
    };
    return fields;
}

std::vector<TFieldSpec> AudioTrackFields(const char* suffix)
{
    // The names need stable storage for the specs' const char*.
    static std::vector<QByteArray> names;
    // Appends base plus suffix to names and hands out its text. The specs then point into names,
    // so its entries must not be removed or changed.
    auto name = [&](const char* base) {
        names.push_back(QByteArray(base) + suffix);
        return names.back().constData();
    };
    // Two calls with nine names each come from TimelineFields, 18 in all, so the vector does not
    // grow beyond the reserved room while specs refer to it.
    names.reserve(64);
    std::vector<TFieldSpec> f = {
        {.Name = name("AudioFileName"), .Type = ftString, .Size = 512, .Label = "Audio-Datei", .ReadOnly = true, .Left = true},
        {.Name = name("AudioAliasName"), .Type = ftString, .Size = 15, .Label = "Alias für Audio-Datei", .ReadOnly = true, .Left = true},
        {.Name = name("AudioFunction"), .Type = ftString, .Size = 20, .Label = "Audio-Funktion"},
        {.Name = name("AudioDissolve"), .Type = ftFloat, .Label = "Audio-Ein-/Ausblendzeit", .Max = 100.0, .DisplayFormat = "#0.0", .EditFormat = "#0.0"},
        {.Name = name("AudioVolume"), .Type = ftSmallint, .Label = "Lautstärke (%)", .Min = 1, .Max = 100},
        {.Name = name("AudioStartPos"), .Type = ftTime, .Label = "Start-Position", .EditMask = TimeMask},
        {.Name = name("AudioStopPos"), .Type = ftTime, .Label = "Stop-Position", .EditMask = TimeMask},
        {.Name = name("AudioTrackLength"), .Type = ftTime, .Label = "Track-Länge", .ReadOnly = true, .EditMask = TimeMask},
        {.Name = name("AudioSyncPoint"), .Type = ftTime, .Label = "Synchronisations-Punkt", .EditMask = TimeMask},
    };
    return f;
}

const std::vector<TFieldSpec>& TimelineFields()
{
    static const std::vector<TFieldSpec> fields = [] {
        std::vector<TFieldSpec> f = {
            {.Name = "ProgNo", .Type = ftSmallint, .Label = "Progr.-Nr.", .Min = 1, .Max = 1000, .ReadOnly = true, .Width = 4},
            {.Name = "MagNo", .Type = ftSmallint, .Label = "Mag.-Nr.", .Min = 1, .Max = 100, .Width = 4},
            {.Name = "SlideNo", .Type = ftSmallint, .Label = "Dia-Fach-Nr.", .Max = 100, .Width = 3},
            {.Name = "SlideNoAbs", .Type = ftSmallint, .Label = "Dia-Nr.", .ReadOnly = true, .Width = 4},
            {.Name = "SlideFormat", .Type = ftString, .Size = 10, .Label = "Dia-Format", .ReadOnly = true, .Width = 10},
            {.Name = "Brightness", .Type = ftSmallint, .Label = "Helligkeit (%)", .Max = 110, .Required = true, .Width = 3},
            {.Name = "MechFunction", .Type = ftString, .Size = 50, .Label = "Mechanische Sonderfunktion", .Required = true, .Width = 50},
            {.Name = "LightFunction", .Type = ftString, .Size = 30, .Label = "Überblend-Effekt", .Required = true, .Width = 30},
            {.Name = "Cut", .Type = ftBoolean, .Required = true, .Width = 1},
            {.Name = "Dissolve", .Type = ftFloat, .Label = "Überblendzeit", .Min = 0.1, .Max = 25.0, .Required = true, .Width = 4, .DisplayFormat = "#0.0", .EditFormat = "#0.0", .Precision = 2},
            {.Name = "Pause", .Type = ftBoolean, .Required = true, .Width = 1},
            {.Name = "Timer", .Type = ftFloat, .Label = "Standzeit", .Max = 600.0, .Required = true, .Width = 5, .DisplayFormat = "##0.0", .EditFormat = "##0.0", .Precision = 2},
            {.Name = "SpecialTimer", .Type = ftSmallint, .Label = "Standzeit", .Min = 1, .Max = 9, .Width = 1},
            {.Name = "Counter", .Type = ftSmallint, .Label = "Zähler", .Min = 1, .Max = 9, .Width = 1},
            {.Name = "SlideComment", .Type = ftString, .Size = 255, .Label = "Kommentar", .Left = true},
        };
        auto add = [&f](const char* suffix) {
            for (const TFieldSpec& s : AudioTrackFields(suffix))
                f.push_back(s);
        };
        add("");
        // Level and looping are not part of AudioTrackFields and stand here by hand for each
        // track. A new audio field needs both its plain name and the one ending in _1, since
        // AudioFieldName derives the second from the first.
        f.push_back({.Name = "PositionMarker", .Type = ftBoolean, .Label = "Pos.-Marker", .Width = 1});
        f.push_back({.Name = "AudioTrackLevel", .Type = ftFloat, .Label = "Track-Pegel (dB)", .Min = -100.0, .ReadOnly = true, .Width = 6, .DisplayFormat = "#0.00", .EditFormat = "#0.00", .Precision = 2});
        add("_1");
        f.push_back({.Name = "AudioTrackLevel_1", .Type = ftFloat, .Label = "Track-Pegel (dB)", .Min = -100.0, .ReadOnly = true, .Width = 6, .DisplayFormat = "#0.00", .EditFormat = "#0.00", .Precision = 2});
        f.push_back({.Name = "AudioLooping", .Type = ftBoolean, .Label = "Looping", .Width = 1});
        f.push_back({.Name = "AudioLooping_1", .Type = ftBoolean, .Label = "Looping", .Width = 1});
        return f;
    }();
    return fields;
}

// Clearing first makes a repeated call replace the definitions and not add to them. Only name,
// type and size go into the definition; the rest of a spec waits for ApplyAttributes.
void DefineFields(TSQLMemTable& table, const std::vector<TFieldSpec>& specs, const char* index,
                  const char* indexFields)
{
    table.FieldDefs.clear();
    table.IndexDefs.clear();
    for (const TFieldSpec& s : specs)
        table.AddFieldDef(QString::fromUtf8(s.Name), s.Type, s.Size);
    table.AddIndexDef(QString::fromUtf8(index), QString::fromUtf8(indexFields));
}

// Finds the fields by name, so DefineFields must have run for the table with the same specs. Some
// of the limits and formats set here for the timeline are replaced later by
// ApplyTimelineFieldLimits.
void ApplyAttributes(TSQLMemTable& table, const std::vector<TFieldSpec>& specs)
{
    for (const TFieldSpec& s : specs) {
        TField& f = table.FieldByName(QString::fromUtf8(s.Name));
        f.DisplayLabel = QString::fromUtf8(s.Label);
        f.MinValue = s.Min;
        f.MaxValue = s.Max;
        f.ReadOnly = s.ReadOnly;
        f.Required = s.Required;
        f.DisplayWidth = s.Width;
        f.DisplayFormat = QString::fromUtf8(s.DisplayFormat);
        f.EditFormat = QString::fromUtf8(s.EditFormat);
        f.EditMask = QString::fromUtf8(s.EditMask);
        f.Precision = s.Precision;
        f.Alignment = s.Left ? Qt::AlignLeft : Qt::AlignHCenter;
    }
}

// A reduced layout for the three DBE tables, without audio fields and index. It differs from the
// current specs in more than the missing fields: SlideFormat is 15 wide and not 10, and Dissolve
// and Timer are ftBCD and not ftFloat. Nothing is cleared first, so a second call would add each
// field again.
void DefineLegacy(TSQLMemTable& magazines, TSQLMemTable& slides, TSQLMemTable& timeline)
{
    magazines.AddFieldDef(QStringLiteral("MagNo"), ftSmallint);
    magazines.AddFieldDef(QStringLiteral("MagNoArch"), ftSmallint);
    magazines.AddFieldDef(QStringLiteral("MagType"), ftString, 30);
    magazines.AddFieldDef(QStringLiteral("MagComment"), ftString, 255);
    slides.AddFieldDef(QStringLiteral("MagNo"), ftSmallint);
    slides.AddFieldDef(QStringLiteral("SlideNo"), ftSmallint);
    slides.AddFieldDef(QStringLiteral("Occupied"), ftBoolean);
    slides.AddFieldDef(QStringLiteral("SlideFormat"), ftString, 15);
    slides.AddFieldDef(QStringLiteral("SlideComment"), ftString, 255);
    timeline.AddFieldDef(QStringLiteral("ProgNo"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("MagNo"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("SlideNo"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("SlideNoAbs"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("SlideFormat"), ftString, 15);
    timeline.AddFieldDef(QStringLiteral("Brightness"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("MechFunction"), ftString, 60);
    timeline.AddFieldDef(QStringLiteral("LightFunction"), ftString, 60);
    timeline.AddFieldDef(QStringLiteral("Cut"), ftBoolean);
    timeline.AddFieldDef(QStringLiteral("Dissolve"), ftBCD);
    timeline.FieldDefs.back().Precision = 1;
    timeline.AddFieldDef(QStringLiteral("ManualTimer"), ftBoolean);
    timeline.AddFieldDef(QStringLiteral("Timer"), ftBCD);
    timeline.FieldDefs.back().Precision = 1;
    timeline.AddFieldDef(QStringLiteral("Timer_2"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("Counter"), ftSmallint);
    timeline.AddFieldDef(QStringLiteral("SlideComment"), ftString, 255);
}

// Goes through text because codes such as MagType and LightFunction are kept in string fields. The
// fallback is for a missing value only; text that is not a number gives 0.
int ToInt(const QVariant& v, int fallback)
{
    if (!v.isValid())
        return fallback;
    return v.toString().toInt();
}
double ToDouble(const QVariant& v, double fallback) { return v.isValid() ? v.toDouble() : fallback; }
bool ToBool(const QVariant& v, bool fallback) { return v.isValid() ? v.toBool() : fallback; }
QString ToText(const QVariant& v) { return v.isValid() ? v.toString() : QString(); }

// These three lists name the fields whose OnChange rule a bracket takes off and puts back. A rule
// for a field that is not listed, such as one of the second audio track, stays attached during a
// bulk change.
const QStringList MagazineBracketRules = {QStringLiteral("MagNoArch"), QStringLiteral("MagType"),
                                          QStringLiteral("MagComment")};
const QStringList SlideBracketRules = {QStringLiteral("Occupied"), QStringLiteral("Used"),
                                       QStringLiteral("SlideFormat"), QStringLiteral("SlideComment")};
const QStringList TimelineBracketRules = {
    QStringLiteral("MagNo"),         QStringLiteral("SlideNo"),       QStringLiteral("Brightness"),
    QStringLiteral("MechFunction"),  QStringLiteral("LightFunction"), QStringLiteral("Cut"),
    QStringLiteral("Dissolve"),      QStringLiteral("Pause"),         QStringLiteral("Timer"),
    QStringLiteral("SpecialTimer"),  QStringLiteral("Counter"),       QStringLiteral("SlideComment"),
    QStringLiteral("AudioFunction"), QStringLiteral("AudioDissolve"), QStringLiteral("AudioVolume"),
    QStringLiteral("AudioStartPos"), QStringLiteral("AudioStopPos"),  QStringLiteral("AudioSyncPoint")};

} // namespace

// ==== construction ===========================================================================

TShowTables::TShowTables(TDefaultValues& settings, TSQLMemDatabase* database)
    : Settings(settings),
      TableMagazine(database), TableMagazineHidden(database), TableMagazineUndo(database),
      TableMagazineSave(database), TableSlide(database), TableSlideHidden(database),
      TableSlideUndo(database), TableSlideSave(database), TableTimeline(database),
      TableTimelineHidden(database), TableTimelineUndo(database), TableTimelineSave(database),
      TableMagazineDBE(database), TableSlideDBE(database), TableTimelineDBE(database),
      database_(database ? database : &TSQLMemDatabase::Memory())
{
    // The order matters: attributes are set on fields found by name, so the definitions come
    // first, and ApplyTimelineFieldLimits further down overwrites some of the limits from
    // ApplyFieldAttributes.
    DefineTables();
    ApplyFieldAttributes();
    HookTwinEvents();
    BatchMove.Mode = batCopy;

    // The magazine grid's scroll keeps the slot filter on the current magazine. The rules of
    // the magazine editor may replace this handler; they must keep the refresh.
    MagazineHandlers.AfterScroll = [this](TSQLMemTable&) {
        if (TableSlide.Active() && TableSlide.Filtered())
            TableSlide.Refresh();
    };
    // The handlers are copied into the tables. A later change to MagazineHandlers, SlideHandlers
    // or TimelineHandlers has no effect until InstallHandlers copies them again, or
    // AttachTableHandlers does so for the table events and the bracketed fields.
    InstallHandlers();

    // Sets the state for the current projector at once; the listener takes care of later changes.
    // It captures this, so the destructor has to remove it before the object goes.
    ApplyTimelineFieldLimits(TimelineFieldLimitsOf(Settings, Settings.ProjectorType));
    CodeLists.SetProjectorType(Settings.ProjectorType);
    limitsListener_ = Settings.AddProjectorLimitsListener(
        [this](const TDefaultValues& s, TProjectorType type) {
            ApplyTimelineFieldLimits(TimelineFieldLimitsOf(s, type));
            CodeLists.SetProjectorType(type);
        });
}

TShowTables::~TShowTables()
{
    Settings.RemoveProjectorLimitsListener(limitsListener_);
    // Close the visible tables first: their close events close the twins.
    for (TSQLMemTable* t : {&TableTimeline, &TableSlide, &TableMagazine}) {
        // With AfterClose cleared, closing the visible table does not reach its twins, and the
        // second loop closes the hidden, undo and save tables one by one. Clearing AfterScroll
        // keeps a handler from running while the tables go down.
        t->AfterClose = nullptr;
        t->AfterScroll = nullptr;
        t->Close();
    }
    for (TSQLMemTable* t : {&TableMagazineHidden, &TableMagazineUndo, &TableMagazineSave,
                            &TableSlideHidden, &TableSlideUndo, &TableSlideSave,
                            &TableTimelineHidden, &TableTimelineUndo, &TableTimelineSave})
        t->Close();
}

// In each entry names runs parallel to tables, one name per table. The visible and the hidden
// table carry the same name and so are two cursors over the same stored rows, while undo and save
// have tables of their own.
void TShowTables::DefineTables()
{
    struct Def {
        std::vector<TSQLMemTable*> tables;
        const std::vector<TFieldSpec>& fields;
        const char* index;
        const char* indexFields;
        QStringList names;
    };
    const Def defs[] = {
        {{&TableMagazine, &TableMagazineHidden, &TableMagazineUndo, &TableMagazineSave},
         MagazineFields(), "TableMagazineIndex", "MagNo",
         {"TableMagazine", "TableMagazine", "TableMagazineUndo", "TableMagazineSave_V08"}},
        {{&TableSlide, &TableSlideHidden, &TableSlideUndo, &TableSlideSave},
         SlideFields(), "TableSlideIndex", "MagNo;SlideNo",
         {"TableSlide", "TableSlide", "TableSlideUndo", "TableSlideSave_V08"}},
        {{&TableTimeline, &TableTimelineHidden, &TableTimelineUndo, &TableTimelineSave},
         TimelineFields(), "TableTimelineIndex", "ProgNo",
         {"TableTimeline", "TableTimeline", "TableTimelineUndo", "TableTimelineSave_V08"}},
    };
    for (const Def& d : defs)
        for (size_t i = 0; i < d.tables.size(); ++i) {
            d.tables[i]->SetTableName(d.names[int(i)]);
            d.tables[i]->AllocationStep = d.tables[0] == &TableMagazine ? 10 : 100;
            DefineFields(*d.tables[i], d.fields, d.index, d.indexFields);
        }
    DefineLegacy(TableMagazineDBE, TableSlideDBE, TableTimelineDBE);
}

void TShowTables::ApplyFieldAttributes()
{
    ApplyAttributes(TableMagazine, MagazineFields());
    ApplyAttributes(TableSlide, SlideFields());
    ApplyAttributes(TableTimeline, TimelineFields());
}

std::vector<TShowTables::TTableSet> TShowTables::Sets()
{
    return {
        {&TableMagazine, &TableMagazineHidden, &TableMagazineUndo, &TableMagazineSave,
         &MagazineHandlers, MagazineBracketRules},
        {&TableSlide, &TableSlideHidden, &TableSlideUndo, &TableSlideSave, &SlideHandlers,
         SlideBracketRules},
        {&TableTimeline, &TableTimelineHidden, &TableTimelineUndo, &TableTimelineSave,
         &TimelineHandlers, TimelineBracketRules},
    };
}

// No table means all three sets; any of a set's four tables selects that set. A table outside the
// sets, such as TableSlideDBE, gives an empty list, so callers that loop over the result then
// touch no table.
std::vector<TShowTables::TTableSet> TShowTables::Scope(TSQLMemTable* table)
{
    std::vector<TTableSet> all = Sets();
    if (!table)
        return all;
    for (const TTableSet& s : all)
        if (s.Visible == table || s.Hidden == table || s.Undo == table || s.Save == table)
            return {s};
    return {};
}

TSQLMemTable* TShowTables::VisibleTableOf(TSQLMemTable& table)
{
    const std::vector<TTableSet> s = Scope(&table);
    return s.empty() ? nullptr : s.front().Visible;
}

void TShowTables::HookTwinEvents()
{
    // The handlers capture the table pointers and not set, because the list returned by Sets() is
    // gone after this loop while the tables live as long as the object.
    for (TTableSet& set : Sets()) {
        TSQLMemTable* visible = set.Visible;
        TSQLMemTable* hidden = set.Hidden;
        TSQLMemTable* undo = set.Undo;
        TSQLMemTable* save = set.Save;
        // Opening the visible table opens its hidden twin and the save table, but not the undo
        // table; closing it closes all three.
        visible->AfterOpen = [hidden, save](TSQLMemTable&) {
            hidden->Open();
            hidden->Refresh();
            save->Open();
        };
        visible->AfterClose = [hidden, undo, save](TSQLMemTable&) {
            hidden->Close();
            undo->Close();
            save->Close();
        };
        HookHiddenRefresh(set, true);
    }
    // Accepts only the slots of the magazine under the visible cursor. With no magazine the number
    // is 0, which matches no slot because magazines are numbered from 1, so the grid stays empty.
    TableSlide.OnFilterRecord = [this](TSQLMemTable& sender, bool& accept) {
        const int current = TableMagazine.Active() && !TableMagazine.IsEmpty()
                                ? TableMagazine.FieldByName(QStringLiteral("MagNo")).AsInteger()
                                : 0;
        accept = sender.FieldByName(QStringLiteral("MagNo")).AsInteger() == current;
    };
    TableSlide.SetFiltered(!ShowSlidesInAllMagazines);
    TableTimeline.OnFilterRecord = [this](TSQLMemTable& sender, bool& accept) {
        accept = IsFirstProgStepOfMagazine(sender.FieldByName(QStringLiteral("ProgNo")).AsInteger());
    };
}

// With on false an empty function is assigned, which removes the three events. With on true every
// insert, post and delete on the hidden table refreshes the visible one, so single writes through
// the twin show up in the grid at once.
void TShowTables::HookHiddenRefresh(TTableSet& set, bool on)
{
    TDataSetNotifyEvent refresh;
    if (on) {
        TSQLMemTable* visible = set.Visible;
        refresh = [visible](TSQLMemTable&) {
            if (visible->Active())
                visible->Refresh();
        };
    }
    set.Hidden->AfterInsert = refresh;
    set.Hidden->AfterPost = refresh;
    set.Hidden->AfterDelete = refresh;
}

// ==== table lifecycle ========================================================================

void TShowTables::StartTables()
{
    // EmptyTables closes the tables, so opening comes last of the three. RulesActive is set only
    // when everything is open; up to then a TTableHandlerBracket does nothing.
    CreateTables();
    EmptyTables();
    OpenTables();
    RulesActive = true;
    RuleRunning = false;
}

void TShowTables::CreateTables()
{
    for (TSQLMemTable* t : {&TableMagazine, &TableMagazineHidden, &TableMagazineSave, &TableSlide,
                            &TableSlideHidden, &TableSlideSave, &TableTimeline,
                            &TableTimelineHidden, &TableTimelineSave})
        t->CreateTable();
}

void TShowTables::OpenTables()
{
    TableMagazine.Open();
    TableSlide.Open();
    TableTimeline.Open();
}

// Closing the visible tables is enough, as their AfterClose closes the hidden, undo and save
// tables.
void TShowTables::CloseTables()
{
    TableMagazine.Close();
    TableSlide.Close();
    TableTimeline.Close();
}

// Does not open the tables again; the caller has to, as StartTables does. The hidden twins need no
// call of their own because they share the stored rows.
void TShowTables::EmptyTables()
{
    CloseTables();
    TableMagazine.EmptyTable();
    TableSlide.EmptyTable();
    TableTimeline.EmptyTable();
}

void TShowTables::PostEditedRecord(TSQLMemTable& table)
{
    if (table.State() != dsEdit && table.State() != dsInsert)
        return;
    // Opened before the trimming so that neither the change to a bracketed field nor the post runs
    // a rule of the visible table. It closes at the end of the method, after the post, and brings
    // the handlers back.
    TTableHandlerBracket bracket(*this, &table, false);
    TField* field = View->FocusedField(table);
    // Only the field with the focus is trimmed, and only if it is an editable text field of this
    // very table; the focus may lie in a field of another one.
    if (field && field->DataType() == ftString && !field->ReadOnly && &field->DataSet() == &table) {
        const QString text = field->AsString();
        const QString trimmed = text.trimmed();
        if (trimmed != text)
            field->SetAsString(trimmed);
    }
    table.Post();
}

TTimelineFieldLimits TShowTables::TimelineFieldLimitsOf(const TDefaultValues& s, TProjectorType type)
{
    TTimelineFieldLimits limits;
    limits.MinDissolve = s.MinDissolve;
    limits.MaxTimer = s.MaxTimer;
    limits.MaxBrightness = s.MaxBrightness;
    limits.MinSpecialTimer = s.MinSpecialTimer;
    limits.MaxSpecialTimer = s.MaxSpecialTimer;
    limits.MaxCounter = s.MaxCounter;
    limits.TimerFormat = type == 2 ? QStringLiteral("#0.0") : QStringLiteral("##0.0");
    return limits;
}

// These limits are set on the visible timeline's fields only; writes through TableTimelineHidden,
// such as those of SetProgStepField, are not covered by them.
void TShowTables::ApplyTimelineFieldLimits(const TTimelineFieldLimits& limits)
{
    TableTimeline.FieldByName(QStringLiteral("Dissolve")).MinValue = limits.MinDissolve;
    TField& timer = TableTimeline.FieldByName(QStringLiteral("Timer"));
    timer.MaxValue = limits.MaxTimer;
    timer.EditFormat = limits.TimerFormat;
    timer.DisplayFormat = limits.TimerFormat;
    TableTimeline.FieldByName(QStringLiteral("Brightness")).MaxValue = limits.MaxBrightness;
    TField& special = TableTimeline.FieldByName(QStringLiteral("SpecialTimer"));
    special.MinValue = limits.MinSpecialTimer;
    special.MaxValue = limits.MaxSpecialTimer;
    TableTimeline.FieldByName(QStringLiteral("Counter")).MaxValue = limits.MaxCounter;
}

// ==== filters ================================================================================

void TShowTables::SetShowSlidesInAllMagazines(bool all)
{
    ShowSlidesInAllMagazines = all;
    TableSlide.SetFiltered(!all);
}

void TShowTables::SetTimelineFirstStepsFilter(bool on) { TableTimeline.SetFiltered(on); }

void TShowTables::WantSlideFilter()
{
    if (TableSlide.Filtered() != !ShowSlidesInAllMagazines)
        TableSlide.SetFiltered(!ShowSlidesInAllMagazines);
}

// ==== handler bracket ========================================================================

void TShowTables::InstallHandlers()
{
    for (TTableSet& set : Sets()) {
        TSQLMemTable& t = *set.Visible;
        const TTableHandlers& h = *set.Handlers;
        t.BeforeEdit = h.BeforeEdit;
        t.AfterEdit = h.AfterEdit;
        t.AfterPost = h.AfterPost;
        t.AfterScroll = h.AfterScroll;
        // Goes over all fields and not just those with a rule, so a field whose rule has been
        // dropped loses its old OnChange.
        for (int i = 0; i < t.FieldCount(); ++i) {
            TField& f = t.Fields(i);
            const auto rule = h.FieldRules.find(f.FieldName());
            f.OnChange = rule != h.FieldRules.end() ? rule->second : TFieldNotifyEvent();
        }
    }
}

// Opens a bulk change: rules off, grids frozen, busy cursor on. The matching AttachTableHandlers
// needs the same table and filter argument, otherwise DisableControls stays without its
// EnableControls or the slot filter stays off.
void TShowTables::DetachTableHandlers(TSQLMemTable* table, bool unfilter)
{
    if (!RulesActive) {
        // A second detach inside an open bracket would let the inner attach end the outer
        // bulk change early; TTableHandlerBracket nests safely.
        Q_ASSERT_X(!bracketOpen_, "TShowTables::DetachTableHandlers",
                   "bracket re-entered; use TTableHandlerBracket");
        return;
    }
    RulesActive = false;
    bracketOpen_ = true;
    for (TTableSet& set : Scope(table)) {
        TSQLMemTable& t = *set.Visible;
        t.BeforeEdit = nullptr;
        t.AfterEdit = nullptr;
        t.AfterPost = nullptr;
        t.AfterScroll = nullptr;
        for (const QString& name : set.BracketRules)
            t.FieldByName(name).OnChange = nullptr;
        // Without the filter the bulk code sees the slots of all magazines and not just those of
        // the current one. The other two tables ignore the argument.
        if (&t == &TableSlide && unfilter) {
            t.SetFiltered(false);
            if (t.Active())
                t.Refresh();
        }
        t.DisableControls();
    }
    View->BusyCursor(true);
}

void TShowTables::AttachTableHandlers(TSQLMemTable* table, bool refilter)
{
    if (RulesActive)
        return;
    for (TTableSet& set : Scope(table)) {
        TSQLMemTable& t = *set.Visible;
        // Both cursors are refreshed before the handlers come back, so AfterScroll and the
        // bracketed field rules do not react to the rows moving.
        if (t.Active()) {
            t.Refresh();
            if (set.Hidden->Active())
                set.Hidden->Refresh();
        }
        if (&t == &TableSlide && refilter) {
            // The flag is read now and not remembered from the detach, so a change made to it
            // inside the bracket is respected.
            if (!ShowSlidesInAllMagazines)
                t.SetFiltered(true);
            if (t.Active())
                t.Refresh();
        }
        const TTableHandlers& h = *set.Handlers;
        t.BeforeEdit = h.BeforeEdit;
        t.AfterEdit = h.AfterEdit;
        t.AfterPost = h.AfterPost;
        t.AfterScroll = h.AfterScroll;
        for (const QString& name : set.BracketRules) {
            const auto rule = h.FieldRules.find(name);
            t.FieldByName(name).OnChange = rule != h.FieldRules.end() ? rule->second : TFieldNotifyEvent();
        }
        t.EnableControls();
    }
    View->BusyCursor(false);
    // Comes late so that a bracket constructed by anything called above still counts as nested and
    // does nothing.
    RulesActive = true;
    bracketOpen_ = false;
}

// Turns off the refresh after each write to the hidden table, which a loop over many rows would
// otherwise pay for with every Post. The visible table may be out of date until
// AttachHiddenRefreshHandlers runs.
void TShowTables::DetachHiddenRefreshHandlers(TSQLMemTable* table)
{
    for (TTableSet& set : Scope(table))
        HookHiddenRefresh(set, false);
}

// Makes up for the skipped refreshes with one at the end. For the slides the filter is brought in
// line with ShowSlidesInAllMagazines first, so that the refresh already works on the right rows.
void TShowTables::AttachHiddenRefreshHandlers(TSQLMemTable* table)
{
    for (TTableSet& set : Scope(table)) {
        HookHiddenRefresh(set, true);
        if (set.Visible == &TableSlide)
            WantSlideFilter();
        if (set.Visible->Active())
            set.Visible->Refresh();
    }
}

// Only the outermost bracket does any work. An inner one returns early even if it names another
// table: inside a bracket on TableMagazine, a bracket on TableTimeline leaves the timeline rules
// attached. Code that changes several tables should open the outer bracket with a null table,
// which covers all three.
TTableHandlerBracket::TTableHandlerBracket(TShowTables& tables, TSQLMemTable* table, bool filter)
    : tables_(tables), table_(table), filter_(filter)
{
    if (!tables_.RulesActive)
        return; // inside an open bracket (or before the show is ready): nothing to do
    tables_.DetachTableHandlers(table_, filter_);
    owns_ = true;
}

TTableHandlerBracket::~TTableHandlerBracket()
{
    if (owns_)
        tables_.AttachTableHandlers(table_, filter_);
}

// Pauses are not counted. When an inner pause on the same table ends, the refresh is on again
// although an outer pause is still open, for example after RenumberProgNos returns inside one.
THiddenRefreshPause::THiddenRefreshPause(TShowTables& tables, TSQLMemTable* table)
    : tables_(tables), table_(table)
{
    tables_.DetachHiddenRefreshHandlers(table_);
}

THiddenRefreshPause::~THiddenRefreshPause() { tables_.AttachHiddenRefreshHandlers(table_); }

// ==== lookups ================================================================================

QVariant TShowTables::LookupStep(int n, const QString& field)
{
    // A closed table gives the same invalid value as a null field, so the getters need no check of
    // their own and answer with their fallback.
    if (!TableTimelineHidden.Active())
        return QVariant();
    // Searches by ProgNo, whereas SetProgStepField goes by record number. Both mean the same step
    // only while the numbers run without gaps, as RenumberProgNos leaves them.
    return TableTimelineHidden.Lookup(QStringLiteral("ProgNo"), n, field);
}

QVariant TShowTables::LookupMagazine(int magNo, const QString& field)
{
    if (!TableMagazineHidden.Active())
        return QVariant();
    return TableMagazineHidden.Lookup(QStringLiteral("MagNo"), magNo, field);
}

QVariant TShowTables::LookupSlot(const TSlidePos& pos, const QString& field)
{
    if (!TableSlideHidden.Active())
        return QVariant();
    return TableSlideHidden.Lookup(QStringLiteral("MagNo;SlideNo"),
                                   QVariantList{pos.MagNo, pos.SlideNo}, field);
}

// Taken from the hidden table, which gets no filter here, so the count stays complete while the
// grid shows only part of the rows.
int TShowTables::StepCount() { return TableTimelineHidden.RecordCount(); }
int TShowTables::MagazineCount() { return TableMagazineHidden.RecordCount(); }

// The list counts from 0: entry i belongs to step i + 1. A null MagNo or SlideNo arrives as 0.
std::vector<TSlidePos> TShowTables::StepSlots()
{
    std::vector<TSlidePos> slots;
    const int count = StepCount();
    slots.reserve(size_t(count));
    for (int n = 1; n <= count; ++n)
        slots.emplace_back(GetMagNoOfProgNo(n), GetSlideNoOfProgNo(n));
    return slots;
}

std::vector<int> TShowTables::SlotCountsOfMagazines()
{
    std::vector<int> counts;
    const int count = MagazineCount();
    for (int m = 1; m <= count; ++m)
        counts.push_back(GetSlideCount(m));
    return counts;
}

// ==== mix and numbers ========================================================================

TMagTypeMix TShowTables::CalcMagTypeMix()
{
    std::vector<int> types;
    const int count = MagazineCount();
    for (int m = 1; m <= count; ++m)
        types.push_back(GetMagType(m));
    // Stored in the member because CalcSlideNoAbs and CheckMagazineNumbers read it from there.
    // After a change to the magazines or their types this has to run before RecalcSlideNosAbs,
    // which would otherwise number by the old mix.
    MagTypeMix = ::CalcMagTypeMix(types);
    return MagTypeMix;
}

int TShowTables::CalcSlideNoAbs(int magNo, int slideNo)
{
    // The slot count comes from the magazine type, not from the stored SlideCount, so the numbers
    // do not depend on UpdateSlideCount having run.
    return ::CalcSlideNoAbs(magNo, slideNo, MagTypeMix, Settings.UseOnlyLowSlideNosAbs,
                            [this](int m) { return GetSlideCountOfMagType(GetMagType(m)); });
}

void TShowTables::EncodeSpecialFunction(int& code, TLightFunction l, TMechFunction m,
                                        int specialTimer, int counter) const
{
    code = ::EncodeSpecialFunction(Settings.ProjectorType, l, m, specialTimer, counter);
}

void TShowTables::DecodeSpecialFunction(int code, TLightFunction& l, TMechFunction& m,
                                        int& specialTimer, int& counter) const
{
    const TSpecialFunction f =
        ::DecodeSpecialFunction(Settings.ProjectorType, Settings.MinSpecialTimer, code);
    l = f.Light;
    m = f.Mech;
    specialTimer = f.SpecialTimer;
    counter = f.Counter;
}

void TShowTables::RenumberProgNos()
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return;
    THiddenRefreshPause pause(*this, &TableTimeline);
    // Take the rows in their present order first: renumbering changes the index key.
    std::vector<TBookmark> rows;
    for (TableTimelineHidden.First(); !TableTimelineHidden.Eof(); TableTimelineHidden.Next())
        rows.push_back(TableTimelineHidden.GetBookmark());
    TField& progNo = TableTimelineHidden.FieldByName(QStringLiteral("ProgNo"));
    // Goes by bookmark because a posted ProgNo can move its row in the index, and First and Next
    // could then skip or repeat rows. The rows 1, 2, 4, 5 become 1, 2, 3, 4 with two posts; rows
    // that already have the right number are not written.
    for (size_t i = 0; i < rows.size(); ++i) {
        TableTimelineHidden.GotoBookmark(rows[i]);
        if (progNo.IsNull() || progNo.AsInteger() != int(i) + 1) {
            TableTimelineHidden.Edit();
            progNo.SetAsInteger(int(i) + 1);
            TableTimelineHidden.Post();
        }
    }
}

void TShowTables::RecalcSlideNosAbs()
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return;
    THiddenRefreshPause pause(*this, &TableTimeline);
    TSQLMemTable& t = TableTimelineHidden;
    TField& magNo = t.FieldByName(QStringLiteral("MagNo"));
    TField& slideNo = t.FieldByName(QStringLiteral("SlideNo"));
    TField& abs = t.FieldByName(QStringLiteral("SlideNoAbs"));
    // Next is usable here, unlike in RenumberProgNos, because SlideNoAbs is not an index field and
    // a post leaves the row in place. Only rows whose number differs are written, and a null row
    // gets 0.
    for (t.First(); !t.Eof(); t.Next()) {
        const int value = CalcSlideNoAbs(magNo.AsInteger(), slideNo.AsInteger());
        if (abs.IsNull() || abs.AsInteger() != value) {
            t.Edit();
            abs.SetAsInteger(value);
            t.Post();
        }
    }
}

// ==== magazines and slots ====================================================================

TMagType TShowTables::GetMagType(int magNo)
{
    return TMagType(ToInt(LookupMagazine(magNo, QStringLiteral("MagType")), Settings.MagazineType));
}

// Gives 0 for a magazine that is missing, which makes the loops over its slots run zero times.
int TShowTables::GetSlideCount(int magNo) { return ToInt(LookupMagazine(magNo, QStringLiteral("SlideCount")), 0); }
int TShowTables::GetMagNoArch(int magNo) { return ToInt(LookupMagazine(magNo, QStringLiteral("MagNoArch")), 0); }
// A show without slots has no counts, whatever the magazine rows still hold.
int TShowTables::GetOccupiedCount(int magNo)
{
    if (!TableSlideHidden.Active() || TableSlideHidden.IsEmpty())
        return 0;
    return ToInt(LookupMagazine(magNo, QStringLiteral("OccupiedCount")), 0);
}
int TShowTables::GetUsedCount(int magNo)
{
    if (!TableSlideHidden.Active() || TableSlideHidden.IsEmpty())
        return 0;
    return ToInt(LookupMagazine(magNo, QStringLiteral("UsedCount")), 0);
}

// A slot without a row takes the default from the settings, so the result can be true for a slot
// that does not exist. GetFirstOccupiedSlot and GetLastOccupiedSlot avoid this by reading the
// field directly.
bool TShowTables::GetOccupied(const TSlidePos& pos)
{
    return ToBool(LookupSlot(pos, QStringLiteral("Occupied")), Settings.SlideTrayOccupied);
}

bool TShowTables::GetUsed(const TSlidePos& pos)
{
    return ToBool(LookupSlot(pos, QStringLiteral("Used")), Settings.SlideTrayUsed);
}

TSlideFormat TShowTables::GetSlideFormat(const TSlidePos& pos)
{
    return TSlideFormat(ToInt(LookupSlot(pos, QStringLiteral("SlideFormat")), Settings.SlideFormat));
}

QString TShowTables::GetSlideComment(int magNo, int slideNo)
{
    return ToText(LookupSlot(TSlidePos(magNo, slideNo), QStringLiteral("SlideComment")));
}

// A slot without a row counts as not occupied here (GetOccupied would give the setting).
TSlidePos TShowTables::GetFirstOccupiedSlot(int magNo)
{
    const int count = GetSlideCount(magNo);
    for (int s = 1; s <= count; ++s)
        if (LookupSlot(TSlidePos(magNo, s), QStringLiteral("Occupied")).toBool())
            return TSlidePos(magNo, s);
    return TSlidePos();
}

TSlidePos TShowTables::GetLastOccupiedSlot(int magNo)
{
    for (int s = GetSlideCount(magNo); s >= 1; --s)
        if (LookupSlot(TSlidePos(magNo, s), QStringLiteral("Occupied")).toBool())
            return TSlidePos(magNo, s);
    return TSlidePos();
}

void TShowTables::SumMagazineField(const QString& field, int& total)
{
    total = 0;
    const int count = MagazineCount();
    for (int m = 1; m <= count; ++m)
        total += ToInt(LookupMagazine(m, field), 0);
}

int TShowTables::GetTotalSlideCount()
{
    if (!TableMagazineHidden.Active() || TableMagazineHidden.IsEmpty())
        return 0;
    SumMagazineField(QStringLiteral("SlideCount"), TotalSlideCount);
    return TotalSlideCount;
}

int TShowTables::GetTotalOccupiedCount()
{
    if (!TableMagazineHidden.Active() || TableMagazineHidden.IsEmpty() || TableSlideHidden.IsEmpty())
        return 0;
    SumMagazineField(QStringLiteral("OccupiedCount"), TotalOccupiedCount);
    return TotalOccupiedCount;
}

int TShowTables::GetTotalUsedCount()
{
    if (!TableMagazineHidden.Active() || TableMagazineHidden.IsEmpty() || TableSlideHidden.IsEmpty())
        return 0;
    SumMagazineField(QStringLiteral("UsedCount"), TotalUsedCount);
    return TotalUsedCount;
}

TFormatCounts TShowTables::GetTotalFormatCounts()
{
    if (!TableMagazineHidden.Active() || TableMagazineHidden.IsEmpty() || TableSlideHidden.IsEmpty())
        return TFormatCounts();
    SumMagazineField(QStringLiteral("LandscapeCount"), TotalFormatCounts.Landscape);
    SumMagazineField(QStringLiteral("PortraitCount"), TotalFormatCounts.Portrait);
    SumMagazineField(QStringLiteral("QuadraticCount"), TotalFormatCounts.Quadratic);
    return TotalFormatCounts;
}

int TShowTables::GetLowestMagNoArch()
{
    std::vector<int> values;
    const int count = MagazineCount();
    // Magazines without an archive number read as 0 and are left out, so that 0 is not taken for
    // the lowest number.
    for (int m = 1; m <= count; ++m)
        if (const int a = GetMagNoArch(m); a > 0)
            values.push_back(a);
    return LowestBelow10000(values);
}

int TShowTables::GetHighestMagNoArch()
{
    std::vector<int> values;
    const int count = MagazineCount();
    for (int m = 1; m <= count; ++m)
        values.push_back(GetMagNoArch(m));
    return HighestAtLeast0(values);
}

// Counts afresh from the slot rows and stores the sum in the magazine row. It loops up to
// SlideCount, so UpdateSlideCount must have run after a change of the magazine type. A slot
// without a row counts as the settings say.
void TShowTables::UpdateOccupiedCount(int magNo)
{
    if (TableMagazineHidden.IsEmpty() || TableSlideHidden.IsEmpty())
        return;
    const int n = GetSlideCount(magNo);
    int count = 0;
    for (int s = 1; s <= n; ++s)
        count += GetOccupied(TSlidePos(magNo, s)) ? 1 : 0;
    SetMagazineField(magNo, QStringLiteral("OccupiedCount"), false, count);
}

void TShowTables::UpdateUsedCount(int magNo)
{
    if (TableMagazineHidden.IsEmpty() || TableSlideHidden.IsEmpty())
        return;
    const int n = GetSlideCount(magNo);
    int count = 0;
    for (int s = 1; s <= n; ++s)
        count += GetUsed(TSlidePos(magNo, s)) ? 1 : 0;
    SetMagazineField(magNo, QStringLiteral("UsedCount"), false, count);
}

void TShowTables::UpdateFormatCounts(int magNo)
{
    if (TableMagazineHidden.IsEmpty() || TableSlideHidden.IsEmpty())
        return;
    const int n = GetSlideCount(magNo);
    int counts[3] = {0, 0, 0};
    for (int s = 1; s <= n; ++s) {
        const TSlidePos pos(magNo, s);
        if (!GetOccupied(pos))
            continue;
        const int format = GetSlideFormat(pos);
        // An unknown code is counted nowhere, so the three counts can add up to less than
        // OccupiedCount. Occupied slots with the codes 0, 0, 1, 2 and 5 give 2 landscape, 1
        // portrait and 1 quadratic.
        if (format >= 0 && format < 3)
            ++counts[format];
    }
    SetMagazineField(magNo, QStringLiteral("LandscapeCount"), false, counts[0]);
    SetMagazineField(magNo, QStringLiteral("PortraitCount"), false, counts[1]);
    SetMagazineField(magNo, QStringLiteral("QuadraticCount"), false, counts[2]);
}

void TShowTables::UpdateSlideCount(int magNo)
{
    if (TableMagazineHidden.IsEmpty())
        return;
    SetMagazineField(magNo, QStringLiteral("SlideCount"), false,
                     GetSlideCountOfMagType(GetMagType(magNo)));
}

// The magazine number is used as record number, so row m of the table has to be magazine m. The
// write goes through the hidden twin, and its Post refreshes the visible table. With restore the
// visible cursor is put back on its row; with false the caller accepts that it may have moved.
void TShowTables::SetMagazineField(int magNo, const QString& field, bool restore,
                                   const QVariant& value)
{
    if (!TableMagazine.Active() || TableMagazine.IsEmpty() || magNo < 1 ||
        magNo > TableMagazine.RecordCount())
        return;
    const int recNo = TableMagazine.RecNo();
    TableMagazineHidden.SetRecNo(magNo);
    TableMagazineHidden.Edit();
    TableMagazineHidden.FieldByName(field).SetValue(value);
    TableMagazineHidden.Post();
    if (restore)
        TableMagazine.SetRecNo(recNo);
}

void TShowTables::SetSlideField(const QString& field, bool restore, const QVariant& value,
                                const TSlidePos& pos)
{
    if (!TableSlide.Active() || TableSlideHidden.IsEmpty() || pos.MagNo < 1 || pos.SlideNo < 1)
        return;
    // A bookmark and not a record number, since a record number would depend on the slot filter.
    const TBookmark current = TableSlide.GetBookmark();
    // An unknown slot ends the call without a write; Edit would otherwise change whatever row the
    // hidden cursor stood on.
    if (!TableSlideHidden.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{pos.MagNo, pos.SlideNo}))
        return;
    TableSlideHidden.Edit();
    TableSlideHidden.FieldByName(field).SetValue(value);
    TableSlideHidden.Post();
    if (restore && TableSlide.BookmarkValid(current))
        TableSlide.GotoBookmark(current);
}

// Adds the slot counts of the magazines in front. With magazines of 50 and 80 slots, slot 5 of
// magazine 3 is row 135. This matches the hidden table only if it holds exactly SlideCount rows
// per magazine, ordered by magazine and slot.
int TShowTables::GetSlideRowNo(const TSlidePos& pos)
{
    int row = pos.SlideNo;
    for (int m = 1; m < pos.MagNo; ++m)
        row += GetSlideCount(m);
    return row;
}

// The way back from GetSlideRowNo, read from the row itself. It moves the cursor of the hidden
// table, and the row number is not checked here against the row count.
TSlidePos TShowTables::GetSlidePosOfRow(int row)
{
    if (!TableSlideHidden.Active() || TableSlideHidden.IsEmpty())
        return TSlidePos();
    TableSlideHidden.SetRecNo(row);
    return TSlidePos(TableSlideHidden.FieldByName(QStringLiteral("MagNo")).AsInteger(),
                     TableSlideHidden.FieldByName(QStringLiteral("SlideNo")).AsInteger());
}

TSlidePos TShowTables::GetCurrentSlidePos(bool visible)
{
    TSQLMemTable& t = visible ? TableSlide : TableSlideHidden;
    if (!t.Active() || t.IsEmpty())
        return TSlidePos();
    return TSlidePos(t.FieldByName(QStringLiteral("MagNo")).AsInteger(),
                     t.FieldByName(QStringLiteral("SlideNo")).AsInteger());
}

int TShowTables::GetCurrentMagNo(bool visible)
{
    TSQLMemTable& t = visible ? TableMagazine : TableMagazineHidden;
    if (!t.Active() || t.IsEmpty())
        return 0;
    return t.RecNo();
}

// Counts in unfiltered row order and therefore across the border to the previous magazine. The
// slot itself is not included: with slot 2 occupied and 3 to 6 empty, slot 7 gives 4.
int TShowTables::CountEmptySlotsBefore(const TSlidePos& pos)
{
    int count = 0;
    for (int row = GetSlideRowNo(pos) - 1; row >= 1; --row) {
        if (GetOccupied(GetSlidePosOfRow(row)))
            break;
        ++count;
    }
    return count;
}

int TShowTables::CountTrailingEmptySlots()
{
    int count = 0;
    for (int row = GetTotalSlideCount(); row >= 1; --row) {
        if (GetOccupied(GetSlidePosOfRow(row)))
            break;
        ++count;
    }
    return count;
}

// Locate moves the cursor of the hidden timeline to the step it finds, so a loop that walks that
// cursor must not call this in between.
bool TShowTables::IsMagazineInTimeline(int magNo)
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return false;
    return TableTimelineHidden.Locate(QStringLiteral("MagNo"), magNo);
}

bool TShowTables::IsSlideInTimeline(int magNo, int slideNo)
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return false;
    return TableTimelineHidden.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{magNo, slideNo});
}

int TShowTables::CountPictureFiles()
{
    PictureFileCount = 0;
    if (!TableSlideHidden.Active())
        return 0;
    // Reads the field of the current record, so one reference serves the whole loop. The hidden
    // cursor stands at the end of the table afterwards.
    TField& name = TableSlideHidden.FieldByName(QStringLiteral("PictureFileName"));
    for (TableSlideHidden.First(); !TableSlideHidden.Eof(); TableSlideHidden.Next())
        if (!name.AsString().isEmpty())
            ++PictureFileCount;
    return PictureFileCount;
}

bool TShowTables::HasPicture(const TSlidePos& pos)
{
    if (!TableSlideHidden.Active())
        return false;
    // A slot that does not exist has no picture (the cursor would stand on another row).
    if (!TableSlideHidden.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{pos.MagNo, pos.SlideNo}))
        return false;
    return !TableSlideHidden.FieldByName(QStringLiteral("Picture")).IsNull();
}

QByteArray TShowTables::GetSlidePicture(const TSlidePos& pos)
{
    return LookupSlot(pos, QStringLiteral("Picture")).toByteArray();
}

namespace {

// Moves the record to the grid's top row: k rows forward and back with the scroll event held.
void ScrollToTop(TSQLMemTable& t, int visibleRows)
{
    // Moving forward by a screenful scrolls the row up to the top, and moving back leaves it
    // there. With 10 visible rows, row 4 of 20 gives k = 9; row 18 gives k = 2, as there are no
    // more rows to move over.
    const int k = std::min(visibleRows - 1, t.RecordCount() - t.RecNo());
    if (k <= 0)
        return;
    // The handler is taken out so that it does not run for the two moves. A moved-from object need
    // not be empty, hence the explicit null before MoveBy.
    TDataSetNotifyEvent scroll = std::move(t.AfterScroll);
    t.AfterScroll = nullptr;
    t.MoveBy(k);
    t.MoveBy(-k);
    t.AfterScroll = std::move(scroll);
}

} // namespace

void TShowTables::GotoMagazine(int n, bool visible, bool scroll)
{
    TSQLMemTable& t = visible ? TableMagazine : TableMagazineHidden;
    if (!t.Active() || t.IsEmpty() || n < 1 || n > t.RecordCount())
        return;
    // Without a wish to scroll, a cursor already on the row stays untouched and no scroll event is
    // caused.
    if (!scroll && t.RecNo() == n)
        return;
    t.SetRecNo(n);
    if (visible && scroll)
        ScrollToTop(t, View->VisibleRowCount(t));
}

void TShowTables::GotoSlide(bool visible, bool position, const TSlidePos& pos)
{
    TSQLMemTable& t = visible ? TableSlide : TableSlideHidden;
    if (!t.Active() || t.IsEmpty())
        return;
    if (!position && GetCurrentSlidePos(visible) == pos)
        return;
    if (visible)
        t.Refresh();
    t.Locate(QStringLiteral("MagNo;SlideNo"), QVariantList{pos.MagNo, pos.SlideNo});
    // Without a grid (no rows shown) nothing scrolls.
    if (const int rows = visible && position ? View->VisibleRowCount(t) : 0; rows > 0) {
        // With the filter on, the table holds one magazine and the slot number is the row; without
        // it the row counts from the first magazine. Slot 45 of 50 in a filtered grid of 10 rows
        // gives k = 5, so the move ends on the last row.
        const int k = std::min(rows - 1, t.RecordCount() - (t.Filtered() ? pos.SlideNo
                                                                           : GetSlideRowNo(pos)));
        if (k > 0) {
            TDataSetNotifyEvent scrollEvent = std::move(t.AfterScroll);
            t.AfterScroll = nullptr;
            t.MoveBy(k);
            t.MoveBy(-k);
            t.AfterScroll = std::move(scrollEvent);
        }
    }
}

void TShowTables::GotoFirstSlideOfMagazine(int magNo) { GotoSlide(true, false, TSlidePos(magNo, 1)); }

// ==== program steps ==========================================================================

bool TShowTables::GetPause(int n) { return ToBool(LookupStep(n, QStringLiteral("Pause")), Settings.Pause); }
// Many step getters share this pattern: a missing step or a null field gives the default from the
// settings, so a plausible answer does not prove that the step exists.
int TShowTables::GetBrightness(int n) { return ToInt(LookupStep(n, QStringLiteral("Brightness")), Settings.Brightness); }

TMechFunction TShowTables::GetMechFunction(int n)
{
    return TMechFunction(ToInt(LookupStep(n, QStringLiteral("MechFunction")), Settings.MechFunction));
}

TLightFunction TShowTables::GetLightFunction(int n)
{
    // The current row of the grid may hold a value being edited: read it there.
    if (TableTimeline.Active() && !TableTimeline.IsEmpty() && TableTimeline.RecNo() == n)
        return TLightFunction(ToInt(TableTimeline.FieldByName(QStringLiteral("LightFunction")).Value(),
                                    Settings.LightFunction));
    return TLightFunction(ToInt(LookupStep(n, QStringLiteral("LightFunction")), Settings.LightFunction));
}

int TShowTables::GetSlideNoAbs(int n) { return ToInt(LookupStep(n, QStringLiteral("SlideNoAbs")), 0); }
int TShowTables::GetMagNoOfProgNo(int n) { return ToInt(LookupStep(n, QStringLiteral("MagNo")), 0); }
int TShowTables::GetSlideNoOfProgNo(int n) { return ToInt(LookupStep(n, QStringLiteral("SlideNo")), 0); }
double TShowTables::GetDissolve(int n) { return ToDouble(LookupStep(n, QStringLiteral("Dissolve")), Settings.Dissolve); }
double TShowTables::GetTimer(int n) { return ToDouble(LookupStep(n, QStringLiteral("Timer")), Settings.Timer); }
int TShowTables::GetSpecialTimer(int n) { return ToInt(LookupStep(n, QStringLiteral("SpecialTimer")), Settings.SpecialTimer); }
int TShowTables::GetCounter(int n) { return ToInt(LookupStep(n, QStringLiteral("Counter")), Settings.Counter); }
bool TShowTables::GetCut(int n) { return ToBool(LookupStep(n, QStringLiteral("Cut")), Settings.Cut); }
int TShowTables::GetSlideFormatOfProgNo(int n) { return ToInt(LookupStep(n, QStringLiteral("SlideFormat")), Settings.SlideFormat); }
QString TShowTables::GetSlideCommentOfProgNo(int n) { return ToText(LookupStep(n, QStringLiteral("SlideComment"))); }
bool TShowTables::GetPositionMarker(int n)
{
    return ToBool(LookupStep(n, QStringLiteral("PositionMarker")), Settings.PositionMarker);
}

double TShowTables::GetAudioDissolve(int n, int track)
{
    return ToDouble(LookupStep(n, AudioFieldName(QStringLiteral("AudioDissolve"), track)), Settings.AudioDissolve);
}
int TShowTables::GetAudioVolume(int n, int track)
{
    return ToInt(LookupStep(n, AudioFieldName(QStringLiteral("AudioVolume"), track)), Settings.AudioVolume);
}
// Positions, length, sync point and level read 0.0 when null, not a default from the settings;
// HasAudioSyncPoint builds on that.
double TShowTables::GetAudioStartPos(int n, int track)
{
    return ToDouble(LookupStep(n, AudioFieldName(QStringLiteral("AudioStartPos"), track)), 0.0);
}
double TShowTables::GetAudioStopPos(int n, int track)
{
    return ToDouble(LookupStep(n, AudioFieldName(QStringLiteral("AudioStopPos"), track)), 0.0);
}
double TShowTables::GetAudioTrackLength(int n, int track)
{
    return ToDouble(LookupStep(n, AudioFieldName(QStringLiteral("AudioTrackLength"), track)), 0.0);
}
double TShowTables::GetAudioSyncPoint(int n, int track)
{
    return ToDouble(LookupStep(n, AudioFieldName(QStringLiteral("AudioSyncPoint"), track)), 0.0);
}
double TShowTables::GetAudioTrackLevel(int n, int track)
{
    return ToDouble(LookupStep(n, AudioFieldName(QStringLiteral("AudioTrackLevel"), track)), 0.0);
}
bool TShowTables::GetAudioLooping(int n, int track)
{
    return ToBool(LookupStep(n, AudioFieldName(QStringLiteral("AudioLooping"), track)), Settings.AudioLooping);
}
QString TShowTables::GetAudioAliasName(int n, int track)
{
    return ToText(LookupStep(n, AudioFieldName(QStringLiteral("AudioAliasName"), track)));
}

// For n = 0 the current row of the grid is read, otherwise the hidden table by ProgNo. A null
// SlideNo does not make a null row: the field has to hold 0. A missing step gives false.
bool TShowTables::IsNullRow(int n)
{
    if (!TableTimeline.Active() || TableTimeline.IsEmpty())
        return false;
    if (n == 0) {
        const QVariant v = TableTimeline.FieldByName(QStringLiteral("SlideNo")).Value();
        return v.isValid() && v.toInt() == 0;
    }
    const QVariant v = LookupStep(n, QStringLiteral("SlideNo"));
    return v.isValid() && v.toInt() == 0;
}

// The step number serves as record number on the hidden table. The write bypasses the field rules
// and limits of the visible table, so the caller is responsible for a sensible value and for
// fields that depend on it, such as SlideNoAbs.
void TShowTables::SetProgStepField(int n, const QString& field, bool restore, const QVariant& value)
{
    if (!TableTimeline.Active() || TableTimeline.IsEmpty() || n < 1 || n > TableTimeline.RecordCount())
        return;
    const int recNo = TableTimeline.RecNo();
    TableTimelineHidden.SetRecNo(n);
    TableTimelineHidden.Edit();
    TableTimelineHidden.FieldByName(field).SetValue(value);
    TableTimelineHidden.Post();
    if (restore)
        TableTimeline.SetRecNo(recNo);
}

void TShowTables::GotoProgStep(int n, bool visible, bool scroll)
{
    TSQLMemTable& t = visible ? TableTimeline : TableTimelineHidden;
    if (!t.Active() || t.IsEmpty() || n < 1 || n > t.RecordCount())
        return;
    if (!scroll && t.RecNo() == n)
        return;
    t.SetRecNo(n);
    if (visible && scroll)
        ScrollToTop(t, View->VisibleRowCount(t));
}

int TShowTables::GetCurrentProgNo(bool visible)
{
    TSQLMemTable& t = visible ? TableTimeline : TableTimelineHidden;
    if (!t.Active() || t.IsEmpty())
        return 0;
    return t.RecNo();
}

// ==== counts and statistics ==================================================================

namespace {

// The fields the statistics read, in one lookup per step.
const QString StatisticsFields = QStringLiteral(
    "SlideNo;PositionMarker;SlideFormat;Cut;Pause;MechFunction;LightFunction;"
    "AudioFileName;AudioFunction;AudioSyncPoint;AudioLooping;"
    "AudioFileName_1;AudioFunction_1;AudioSyncPoint_1;AudioLooping_1");

// The positions follow the field order in StatisticsFields, so the two have to change together.
// Each track takes four places from 7 on: track 0 has its file name, function, sync point and
// looping at 7 to 10, track 1 at 11 to 14.
TStepStatValues StatValues(const QVariantList& v)
{
    TStepStatValues s;
    s.NullRow = v.value(0).isValid() && v.value(0).toInt() == 0;
    s.PositionMarker = v.value(1).toBool();
    // -1 keeps a missing format apart from code 0, which toInt() would otherwise deliver for it.
    s.SlideFormat = v.value(2).isValid() ? v.value(2).toString().toInt() : -1;
    s.Cut = v.value(3).toBool();
    s.Pause = v.value(4).toBool();
    s.MechFunction = v.value(5).toString().toInt();
    s.LightFunction = v.value(6).toString().toInt();
    for (int t = 0; t < 2; ++t) {
        s.HasAudioFile[t] = v.value(7 + 4 * t).isValid();
        s.AudioFunction[t] = v.value(8 + 4 * t).toString().toInt();
        s.HasSyncPoint[t] = v.value(9 + 4 * t).isValid();
        s.AudioLooping[t] = v.value(10 + 4 * t).toBool();
    }
    return s;
}

} // namespace

void TShowTables::CalcTimelineStatistics()
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return;
    // Starts from zero on each run. An empty timeline returns before this line, so the previous
    // figures then stay.
    Statistics = TTimelineStatistics();
    const int count = StepCount();
    for (int n = 1; n <= count; ++n) {
        // All fields come with one lookup per step; a separate lookup for each would search the
        // row 15 times.
        const QVariant v = TableTimelineHidden.Lookup(QStringLiteral("ProgNo"), n, StatisticsFields);
        if (v.isValid())
            Statistics.Add(StatValues(v.toList()));
    }
}

namespace {

// A count over the steps into a stored value; nothing when the timeline is empty.
template <typename Test>
int CountSteps(TSQLMemTable& hidden, int& stored, bool countNullRows, const QString& field, Test test)
{
    // An empty timeline leaves stored as it was, which is why CountAudioFiles sets its counts to 0
    // itself.
    if (!hidden.Active() || hidden.IsEmpty())
        return 0;
    stored = 0;
    const int count = hidden.RecordCount();
    // SlideNo goes first so that v[0] tells a null row and v[1] is the value for the test.
    const QString fields = QStringLiteral("SlideNo;") + field;
    for (int n = 1; n <= count; ++n) {
        const QVariantList v = hidden.Lookup(QStringLiteral("ProgNo"), n, fields).toList();
        if (v.size() < 2)
            continue;
        const bool nullRow = v[0].isValid() && v[0].toInt() == 0;
        if ((countNullRows || !nullRow) && test(v[1]))
            ++stored;
    }
    return stored;
}

bool IsSet(const QVariant& v) { return v.toBool(); }
// Codes are stored as text; null counts as no function here, while GetMechFunction would give the
// default.
bool CodeAbove0(const QVariant& v) { return v.isValid() && v.toString().toInt() > 0; }
bool NotNull(const QVariant& v) { return v.isValid(); }

} // namespace

int TShowTables::CountPositionMarkers()
{
    return CountSteps(TableTimelineHidden, Statistics.PositionMarkerCount, false,
                      QStringLiteral("PositionMarker"), IsSet);
}

TFormatCounts TShowTables::CountSlideFormats()
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return TFormatCounts();
    // Three passes, one for each code, as every pass resets and fills a single counter. The codes
    // are 0 landscape, 1 portrait and 2 quadratic, and null matches none.
    CountSteps(TableTimelineHidden, Statistics.StepFormatCounts.Landscape, false,
               QStringLiteral("SlideFormat"), [](const QVariant& v) { return v.isValid() && v.toString().toInt() == 0; });
    CountSteps(TableTimelineHidden, Statistics.StepFormatCounts.Portrait, false,
               QStringLiteral("SlideFormat"), [](const QVariant& v) { return v.isValid() && v.toString().toInt() == 1; });
    CountSteps(TableTimelineHidden, Statistics.StepFormatCounts.Quadratic, false,
               QStringLiteral("SlideFormat"), [](const QVariant& v) { return v.isValid() && v.toString().toInt() == 2; });
    return Statistics.StepFormatCounts;
}

int TShowTables::CountCuts()
{
    // Null rows are included here, in contrast to CountPauses and the function counts.
    return CountSteps(TableTimelineHidden, Statistics.CutCount, true, QStringLiteral("Cut"), IsSet);
}

int TShowTables::CountPauses()
{
    return CountSteps(TableTimelineHidden, Statistics.PauseCount, false, QStringLiteral("Pause"), IsSet);
}

int TShowTables::CountMechFunctions()
{
    return CountSteps(TableTimelineHidden, Statistics.MechFunctionCount, false,
                      QStringLiteral("MechFunction"), CodeAbove0);
}

int TShowTables::CountLightFunctions()
{
    return CountSteps(TableTimelineHidden, Statistics.LightFunctionCount, false,
                      QStringLiteral("LightFunction"), CodeAbove0);
}

namespace {

// Track 0 or 1 picks its own count, every other value the sum: counts of 3 and 2 give 5 for track
// 2.
int TrackResult(const int counts[2], int track)
{
    return track == 0 ? counts[0] : track == 1 ? counts[1] : counts[0] + counts[1];
}

} // namespace

int TShowTables::CountAudioFiles(int track)
{
    // Reset by hand because CountSteps leaves them alone when the timeline is empty. Both tracks
    // are counted, whichever one is asked for, and UpdateAudioTrackLengthsAndLevels reads both
    // from Statistics afterwards.
    Statistics.AudioFileCount[0] = Statistics.AudioFileCount[1] = 0;
    if (!TableTimelineHidden.Active())
        return 0;
    for (int t = 0; t < 2; ++t)
        CountSteps(TableTimelineHidden, Statistics.AudioFileCount[t], true,
                   AudioFieldName(QStringLiteral("AudioFileName"), t), NotNull);
    return TrackResult(Statistics.AudioFileCount, track);
}

// The same count as in CountAudioFiles but into local variables, so a query does not change
// Statistics.
int TShowTables::CountAudioFileSteps(int track)
{
    int counts[2] = {0, 0};
    for (int t = 0; t < 2; ++t)
        CountSteps(TableTimelineHidden, counts[t], true,
                   AudioFieldName(QStringLiteral("AudioFileName"), t), NotNull);
    return TrackResult(counts, track);
}

int TShowTables::CountAudioFunctions(int track)
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return 0;
    for (int t = 0; t < 2; ++t)
        CountSteps(TableTimelineHidden, Statistics.AudioFunctionCount[t], false,
                   AudioFieldName(QStringLiteral("AudioFunction"), t), CodeAbove0);
    return TrackResult(Statistics.AudioFunctionCount, track);
}

// Counts fields that are not null, so a stored position of 0 is included, although
// HasAudioSyncPoint answers false for it.
int TShowTables::CountAudioSyncPoints(int track)
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return 0;
    for (int t = 0; t < 2; ++t)
        CountSteps(TableTimelineHidden, Statistics.AudioSyncPointCount[t], false,
                   AudioFieldName(QStringLiteral("AudioSyncPoint"), t), NotNull);
    return TrackResult(Statistics.AudioSyncPointCount, track);
}

int TShowTables::CountAudioLoopings(int track)
{
    if (!TableTimelineHidden.Active() || TableTimelineHidden.IsEmpty())
        return 0;
    for (int t = 0; t < 2; ++t)
        CountSteps(TableTimelineHidden, Statistics.AudioLoopingCount[t], false,
                   AudioFieldName(QStringLiteral("AudioLooping"), t), IsSet);
    return TrackResult(Statistics.AudioLoopingCount, track);
}

int TShowTables::LowestSlideNoAbs()
{
    std::vector<int> values;
    const int count = StepCount();
    // Null rows carry the absolute number 0 and could otherwise be taken for the lowest.
    for (int n = 1; n <= count; ++n)
        if (!IsNullRow(n))
            values.push_back(GetSlideNoAbs(n));
    return LowestBelow10000(values);
}

int TShowTables::HighestSlideNoAbs()
{
    std::vector<int> values;
    const int count = StepCount();
    for (int n = 1; n <= count; ++n)
        if (!IsNullRow(n))
            values.push_back(GetSlideNoAbs(n));
    return HighestAtLeast0(values);
}

int TShowTables::LowestSlideNoAbsAfter(int n, int count)
{
    std::vector<int> values;
    // The window is n + 1 to n + count + 1, cut off at the last step: n = 4 and count = 2 look at
    // steps 5, 6 and 7.
    const int last = std::min(StepCount(), n + count + 1);
    for (int i = n + 1; i <= last; ++i)
        if (!IsNullRow(i))
            values.push_back(GetSlideNoAbs(i));
    return LowestBelow10000(values);
}

int TShowTables::HighestBrightness()
{
    std::vector<int> values;
    const int count = StepCount();
    // Null counts as 0 here, not as the default from the settings that GetBrightness would give,
    // so a missing value cannot raise the result.
    for (int n = 1; n <= count; ++n)
        values.push_back(ToInt(LookupStep(n, QStringLiteral("Brightness")), 0));
    return HighestAtLeast0(values);
}

// ==== steps and slides =======================================================================

Vector<int> TShowTables::GetProgStepsOfSlide(int magNo, int slideNo)
{
    Vector<int> steps;
    const int count = StepCount();
    for (int n = 1; n <= count; ++n)
        if (GetMagNoOfProgNo(n) == magNo && GetSlideNoOfProgNo(n) == slideNo)
            steps.Append(n, 1);
    return steps;
}

bool TShowTables::IsFirstProgStepOfMagazine(int n)
{
    if (!TableTimelineHidden.Active())
        return false;
    // The leading :: selects the free function; the member of the same name hides it inside the
    // class. The callback lets it read magazine numbers on demand.
    return ::IsFirstProgStepOfMagazine(n, StepCount(), [this](int i) { return GetMagNoOfProgNo(i); });
}

Vector<int> TShowTables::GetSlidePositionsOfSteps()
{
    return SlidePositionsOfSteps(StepSlots(), SlotCountsOfMagazines());
}

// Returns the step numbers, counted from 1, whose slot does not exist: the magazine is not in the
// show or the slot is beyond its slot count. With two magazines of 50 slots, (2, 51) and (3, 1)
// are reported. Null rows have no slot and are passed over.
std::vector<int> TShowTables::StepsOutsideTheirMagazines()
{
    std::vector<int> outside;
    const std::vector<TSlidePos> slots = StepSlots();
    const std::vector<int> slotCounts = SlotCountsOfMagazines();
    for (size_t i = 0; i < slots.size(); ++i) {
        const TSlidePos& s = slots[i];
        if (s.SlideNo == 0)
            continue; // a null row
        if (s.MagNo < 1 || size_t(s.MagNo) > slotCounts.size() || s.SlideNo < 1 ||
            s.SlideNo > slotCounts[size_t(s.MagNo) - 1])
            outside.push_back(int(i) + 1);
    }
    return outside;
}

Vector<int> TShowTables::GetSlideOrderGaps() { return SlideOrderGaps(GetSlidePositionsOfSteps()); }

// Accepts only an unbroken run in the order given and answers an empty list for a gap, a backward
// step or a bookmark that is no longer valid. Rows are compared across magazines: with 50 slots in
// magazine 1, (1, 50) and (2, 1) are rows 50 and 51 and belong together. The cursor of the hidden
// table is moved along.
Vector<TSlidePos> TShowTables::GetSelectedSlides(const std::vector<TBookmark>& selected)
{
    Vector<TSlidePos> slots;
    int previousRow = 0;
    for (const TBookmark& b : selected) {
        if (!TableSlideHidden.BookmarkValid(b))
            return Vector<TSlidePos>();
        TableSlideHidden.GotoBookmark(b);
        const TSlidePos pos = GetCurrentSlidePos(false);
        const int row = GetSlideRowNo(pos);
        if (slots.Count() > 0 && row != previousRow + 1)
            return Vector<TSlidePos>();
        previousRow = row;
        slots.Append(pos, 1);
    }
    return slots;
}

// Same rule by ProgNo: 3, 4, 5 is returned as it is, while 3, 5 or 4, 3 gives an empty list. An
// empty result can thus mean nothing selected or a selection with gaps.
Vector<int> TShowTables::GetSelectedProgSteps(const std::vector<TBookmark>& selected)
{
    Vector<int> steps;
    for (const TBookmark& b : selected) {
        if (!TableTimelineHidden.BookmarkValid(b))
            return Vector<int>();
        TableTimelineHidden.GotoBookmark(b);
        const int n = TableTimelineHidden.FieldByName(QStringLiteral("ProgNo")).AsInteger();
        if (steps.Count() > 0 && n != steps[steps.High()] + 1)
            return Vector<int>();
        steps.Append(n, 1);
    }
    return steps;
}

bool TShowTables::IsInFadeInSequence(int n)
{
    // GetLightFunction is used for the callback so that a value being edited in the grid already
    // counts.
    return ::IsInFadeInSequence(n, StepCount(), [this](int i) { return GetLightFunction(i); });
}

int TShowTables::FirstStepOfFadeInSequence(int n)
{
    return ::FirstStepOfFadeInSequence(n, StepCount(), [this](int i) { return GetLightFunction(i); });
}

// ==== magazine order =========================================================================

TMagOrderResult TShowTables::CheckMagazineNumbers(int n)
{
    // Uses the stored MagTypeMix, so CalcMagTypeMix has to have run since the last change to the
    // magazines.
    return ::CheckMagazineNumbers(n, StepCount(), MagTypeMix,
                                  [this](int i) { return GetMagNoOfProgNo(i); },
                                  [this](int i) { return GetSlideNoOfProgNo(i); });
}

bool TShowTables::IsThereHigherMagNoBeforeThisRow(int n)
{
    return ::IsThereHigherMagNoBeforeThisRow(n, [this](int i) { return GetMagNoOfProgNo(i); },
                                             [this](int i) { return GetSlideNoOfProgNo(i); });
}

int TShowTables::HighestMagNoBeforeThisRow(int n)
{
    // Unlike IsThereHigherMagNoBeforeThisRow this hands over no slot numbers, so the free function
    // cannot recognise a null row by its SlideNo of 0.
    return ::HighestMagNoBeforeThisRow(n, [this](int i) { return GetMagNoOfProgNo(i); });
}
