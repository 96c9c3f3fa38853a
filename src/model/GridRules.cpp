/*
 * Works out how the three editor grids look and react, as plain data that a window can apply:
 * column layouts, cell colours, footer texts, column widths, shortcuts, key verdicts and action
 * states. Painting takes two stages: ReadTimelineRow gathers a step's values from the show tables,
 * and TimelineCellPaint judges them without touching the tables again. Footers rest on state
 * shared through TShowTables: ComputeGridFooters first renews the totals and statistics there,
 * then the three footer builders read them. FitColumnWidths changes the columns passed to it,
 * while the key and action rules depend just on their arguments and two fixed key tables.
 */
#include "model/GridRules.h"

#include "app/Numbers.h"
#include "model/ProjectorLimits.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// Decodes UTF-8, which titles such as "Überblendung" need; read as Latin-1, each umlaut would turn
// into two wrong characters.
QString S(const char* text) { return QString::fromUtf8(text); }

// Exact, case-sensitive comparison against a short list, stopping at the first match.
bool In(const QString& field, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (field == QLatin1String(n))
            return true;
    return false;
}

// The field without the track suffix "_1", and the track it names (0 or 1).
QString BaseField(const QString& field, int* track = nullptr)
{
    // Both the prefix and the suffix must match: "AudioVolume_1" gives "AudioVolume" and track 1,
    // while "ParentAudio_1" stays whole and gives track 0.
    const bool second = field.startsWith(u"Audio") && field.endsWith(QLatin1String("_1"));
    if (track)
        *track = second ? 1 : 0;
    return second ? field.left(field.size() - 2) : field;
}

}  // namespace

// ---- grid layouts -------------------------------------------------------------------------

std::vector<TGridColumnDef> GridColumnDefs(TEditorGrid grid)
{
    // The order of the entries is the layout: each band's parent entry comes directly before its
    // fields.
    std::vector<TGridColumnDef> defs;
    // The parent entry has an empty field name and carries the title; the fields have an empty
    // title and name their parent. The suffix goes to fields starting with "Audio" alone, so the
    // second audio band still shows the common "ProgNo" and not a "ProgNo_1".
    auto band = [&defs](const char* parent, const char* title, std::initializer_list<const char*> fields,
                        const QString& suffix = QString()) {
        defs.push_back({QString(), QString::fromLatin1(parent), S(title), true});
        for (const char* f : fields) {
            QString name = QString::fromLatin1(f);
            if (!suffix.isEmpty() && name.startsWith(u"Audio"))
                name += suffix;
            defs.push_back({name, QString::fromLatin1(parent), QString(), false});
        }
    };
    switch (grid) {
    case egMagazine:
        band("ParentData", "Daten", {"MagNo", "MagNoArch", "MagType", "MagComment"});
        band("ParentInfo", "Informationen",
             {"SlideCount", "OccupiedCount", "UsedCount", "LandscapeCount", "PortraitCount",
              "QuadraticCount"});
        break;
    case egSlide:
        // The slide grid has no bands, so its columns carry an empty parent name and no parent
        // entry is made.
        for (const char* f : {"Used", "MagNo", "SlideNo", "Occupied", "SlideFormat", "SlideComment",
                              "PictureFileName", "Picture"})
            defs.push_back({QString::fromLatin1(f), QString(), QString(), false});
        break;
    // "ProgNo" appears in four of these bands, so in this grid a field name does not identify a
    // column by itself; the parent name is needed too.
    case egTimeline: {
        band("ParentNumbers", "Nummern", {"ProgNo", "PositionMarker", "MagNo", "SlideNo", "SlideNoAbs"});
        band("ParentSlideProperties", "Dia-Eigenschaften", {"Brightness", "SlideFormat"});
        band("ParentDissolveTimer", "Zeiten", {"Cut", "Dissolve", "Pause", "Timer"});
        band("ParentCrossFadeEffect", "Überblendung",
             {"ProgNo", "LightFunction", "SpecialTimer", "Counter", "MechFunction"});
        band("ParentMisc", "Verschiedenes", {"SlideComment"});
        const std::initializer_list<const char*> audio = {
            "ProgNo", "AudioFileName", "AudioFunction", "AudioDissolve", "AudioVolume",
            "AudioStartPos", "AudioStopPos", "AudioTrackLength", "AudioTrackLevel",
            "AudioSyncPoint", "AudioLooping"};
        band("ParentAudio", "Audio-Spur 1", audio);
        band("ParentAudio_1", "Audio-Spur 2", audio, QStringLiteral("_1"));
        // Runs after both audio bands are in the list, because it searches the finished entries
        // for the two fade columns and gives them a title of their own.
        for (TGridColumnDef& d : defs)
            if (d.FieldName == u"AudioDissolve" || d.FieldName == u"AudioDissolve_1")
                d.Title = S("Ein-/Ausblendzeit");
        break;
    }
    }
    return defs;
}

// ---- cell colours -------------------------------------------------------------------------

TTimelineRowValues ReadTimelineRow(TShowTables& t, int p)
{
    // Collects everything the paint rules need for step p in one go, so that the cells of a row
    // can be judged from the same values.
    TTimelineRowValues r;
    r.ProgNo = p;
    r.MagNo = t.GetMagNoOfProgNo(p);
    r.SlideNo = t.GetSlideNoOfProgNo(p);
    // A slot number below 1 is what makes a null row here; the paint rules then take a separate
    // branch for it.
    r.Null = r.SlideNo < 1;
    r.SlideFormat = t.GetSlideFormatOfProgNo(p);
    // Step 1 has no predecessor, so its Prev values keep the defaults of the struct and the tables
    // are not asked for step 0.
    if (p > 1) {
        r.PrevSlideFormat = t.GetSlideFormatOfProgNo(p - 1);
        r.PrevMagNo = t.GetMagNoOfProgNo(p - 1);
    }
    r.MechFunction = int(t.GetMechFunction(p));
    r.LightFunction = int(t.GetLightFunction(p));
    r.Cut = t.GetCut(p);
    r.Pause = t.GetPause(p);
    r.Timer = t.GetTimer(p);
    r.Limited = ReadStepLimitValues(t, p);
    // The sync point that ends a step's standing time sits in the following step, on either track,
    // hence p + 1.
    r.NextHasSyncPoint = t.GetAudioSyncPoint(p + 1, 0) > 0 || t.GetAudioSyncPoint(p + 1, 1) > 0;
    for (int k = 0; k < 2; ++k) {
        r.AudioFunction[k] = int(t.GetAudioFunction(p, k));
        r.HasAlias[k] = !t.GetAudioAliasName(p, k).isEmpty();
    }
    r.FirstOfMagazine = t.IsFirstProgStepOfMagazine(p);
    r.MagOrder = t.CheckMagazineNumbers(p);
    r.Mix = t.MagTypeMix;
    return r;
}

// The rules run from weak to strong, because each assignment replaces the background set before
// it: column colours first, then the state of the step, then the remote's position. Moving a block
// changes which colour wins. An empty result means that no paint is prescribed for the cell.
std::optional<TCellPaint> TimelineCellPaint(const TTimelineRowValues& r, const TTimelineCellQuery& c,
                                            const TRemoteView& remote)
{
    if (r.ProgNo < 1)
        return std::nullopt;
    // Selected cells of ordinary steps get no paint, but null rows go on, since their branch below
    // picks a text colour for the selected state as well.
    if (c.RowSelected && !r.Null)
        return std::nullopt;
    if (!r.Null && c.Selected)
        return std::nullopt;
    if (remote.TransferToTimeline)
        return std::nullopt;

    TCellPaint paint;
    int track = 0;
    const QString f = c.FieldName;
    const QString base = BaseField(f, &track);
    // The mix values 10 and 15 are the ones the magazine footer calls coupled magazines
    // ("Koppelmagazine"); for them a change of magazine does not grey the light function.
    const bool coupled = r.Mix == 10 || r.Mix == 15;
    // Grey marks a cell whose value has no effect or is not set; `hide` also suppresses the text,
    // while the stored value stays as it is.
    auto grey = [&paint](bool hide) {
        paint.Background = ccGrey;
        paint.TextHidden = hide;
    };
    if (f == u"ProgNo")
        paint.Background = ccYellow;
    if (f == u"MagNo") {
        // A failed order check gives red whatever the mark says; yellow is left for rows that pass
        // the check.
        if (!r.MagOrder.Ok || r.MagOrder.Mark == TMagOrderMark::Red)
            paint.Background = ccRed;
        else if (r.MagOrder.Mark == TMagOrderMark::Yellow)
            paint.Background = ccYellow;
    }
    if (f == u"SlideNoAbs" && r.FirstOfMagazine)
        paint.Background = ccLime;
    if (!r.Null) {
        // The step waits for the next step's sync point: standing time exactly 0, no pause, and a
        // sync point at p + 1. All three are needed; a zero time without a sync point is judged by
        // the limits like other times.
        const bool syncTimed = r.Timer == 0 && !r.Pause && r.NextHasSyncPoint;
        if (f == u"SlideFormat")
            paint.Background = r.SlideFormat == 0 ? ccOlive : r.SlideFormat == 1 ? ccTeal
                             : r.SlideFormat == 2 ? ccFuchsia : paint.Background;
        else if (f == u"Dissolve") {
            // Yellow draws attention to a dissolve between two slide formats, for example from 0
            // to 1. A negative previous format is not compared.
            if (r.ProgNo > 1 && r.PrevSlideFormat >= 0 && r.SlideFormat != r.PrevSlideFormat)
                paint.Background = ccYellow;
            // A cut has no dissolve time, so grey replaces the yellow above and the number is
            // hidden.
            if (r.Cut)
                grey(true);
        } else if (f == u"MechFunction") {
            if (r.MechFunction != 0)
                paint.Background = ccLime;
        } else if (f == u"LightFunction") {
            if (r.LightFunction != 0)
                paint.Background = ccLime;
            // An empty light function is greyed in step 1 and where the magazine changes without
            // coupling. Magazine 2 after magazine 1 is grey with mix 12 but not with mix 10. The
            // text stays visible.
            if (r.LightFunction == 0 && (r.ProgNo == 1 || (!coupled && r.MagNo != r.PrevMagNo)))
                grey(false);
        } else if (f == u"Timer") {
            // Tested before the limits, so a standing time of 0 that waits for a sync point is
            // shown in aqua and not as a violation in red.
            if (syncTimed)
                paint.Background = ccAqua;
            else if (c.Limits && StandingTimeViolation(r.Limited, *c.Limits))
                paint.Background = ccRed;
            // With a pause the standing time does not count, so grey also covers a red set just
            // above.
            if (r.Pause)
                grey(true);
        } else if (f == u"Pause") {
            if (r.Pause)
                paint.Background = ccLime;
            // Cannot replace the lime of a pause, because syncTimed requires the pause to be off.
            if (syncTimed)
                paint.Background = ccAqua;
        } else if (f == u"SpecialTimer") {
            // Of the light functions 0 to 7, just 1 and 2 keep SpecialTimer readable, and just 3,
            // 4 and 5 keep Counter. For 0, 6 and 7 both cells are grey.
            if (In(QString::number(r.LightFunction), {"0", "3", "4", "5", "6", "7"}))
                grey(true);
        } else if (f == u"Counter") {
            if (In(QString::number(r.LightFunction), {"0", "1", "2", "6", "7"}))
                grey(true);
        } else if (base == u"AudioFunction") {
            if (r.AudioFunction[track] > 0)
                paint.Background = ccLime;
        } else if (base == u"AudioDissolve") {
            // The fade time stays readable for the audio functions 5 to 10 and from 13 upwards.
            const int a = r.AudioFunction[track];
            if (a < 5 || a == 11 || a == 12)
                grey(true);
        } else if (base == u"AudioVolume") {
            // Of the audio functions 0 to 14, the volume stays readable for 1, 3, 5, 7, 9 and 10.
            if (In(QString::number(r.AudioFunction[track]), {"0", "2", "4", "6", "8", "11", "12", "13", "14"}))
                grey(true);
        } else if (In(base, {"AudioStartPos", "AudioStopPos", "AudioTrackLength", "AudioTrackLevel",
                             "AudioLooping"})) {
            // Counterpart of the sync point rule below: with an alias the position, length, level
            // and looping cells are readable and the sync point is grey; without one it is the
            // other way round. Each track is judged by its own alias.
            if (!r.HasAlias[track])
                grey(true);
        } else if (base == u"AudioSyncPoint") {
            if (r.HasAlias[track])
                grey(true);
        }
    } else {
        // In a null row the first column keeps its own colour and the others turn aqua unless the
        // cell is selected.
        if (c.Column > 0 && !c.Selected)
            paint.Background = ccAqua;
        paint.TextHidden = false;
        // Besides the first two columns, a null row shows just Dissolve and Cut, the same two
        // fields that GridKeyVerdict lets the user edit there once the timeline is checked.
        if (c.Column >= 2 && f != u"Dissolve" && f != u"Cut")
            paint.TextHidden = true;
        else
            paint.Text = c.Selected ? ccHighlightText : ccWindowText;
    }
    // Comes last so that the remote's step stands out in red over the other colours; the text
    // settings made above stay.
    if (remote.Shown && remote.ProgNo == r.ProgNo)
        paint.Background = ccRed;
    // In live mode the match goes by magazine and slot, not by step number, so a slide used in
    // several steps turns red in each of them.
    if (remote.Shown && remote.LiveMode && remote.LiveMagNo == r.MagNo && remote.LiveSlideNo == r.SlideNo)
        paint.Background = ccRed;
    return paint;
}

// The three format counts take the colours that SlideFormat cells have for the formats 0, 1 and 2
// (olive, teal, fuchsia), so both editors read alike. The other calculated counts are grey.
std::optional<TCellPaint> MagazineCellPaint(const TMagazineCellQuery& c, const TRemoteView& remote)
{
    if (c.RowSelected || c.Selected || remote.TransferToTimeline)
        return std::nullopt;
    TCellPaint paint;
    if (In(c.FieldName, {"SlideCount", "OccupiedCount", "UsedCount"}))
        paint.Background = ccGrey;
    else if (c.FieldName == u"LandscapeCount")
        paint.Background = ccOlive;
    else if (c.FieldName == u"PortraitCount")
        paint.Background = ccTeal;
    else if (c.FieldName == u"QuadraticCount")
        paint.Background = ccFuchsia;
    return paint;
}

// As in the timeline, later assignments win. Most columns fall back to grey for an empty slot, and
// the argument of grey decides whether the cell's text still shows.
std::optional<TCellPaint> SlideCellPaint(const TSlideRowValues& r, const TSlideCellQuery& c,
                                         const TRemoteView& remote)
{
    if (c.RowSelected || c.Selected || remote.TransferToTimeline)
        return std::nullopt;
    TCellPaint paint;
    const QString& f = c.FieldName;
    auto grey = [&paint](bool hide) {
        paint.Background = ccGrey;
        paint.TextHidden = hide;
    };
    if (f == u"MagNo") {
        // Aqua picks out the current magazine's slots when the list covers all magazines and the
        // editors are not synchronized. For an empty slot the grey below replaces it.
        if (!c.SynchronizeMagazine && c.AllMagazines && r.MagNo == c.CurrentMagNo)
            paint.Background = ccAqua;
        if (!r.Occupied)
            grey(false);
    } else if (f == u"SlideNo") {
        if (!r.Occupied)
            grey(false);
    } else if (f == u"Used") {
        // Use is tested before occupancy, so a slot that the timeline uses shows lime even when it
        // is empty.
        if (r.Used)
            paint.Background = ccLime;
        else if (!r.Occupied)
            grey(false);
    } else if (f == u"SlideFormat") {
        // A slot outside the current magazine is coloured just while all magazines are listed;
        // otherwise its paint stays at the defaults.
        if (c.AllMagazines || r.MagNo == c.CurrentMagNo) {
            if (!r.Occupied)
                grey(true);
            else
                paint.Background = r.SlideFormat == 0 ? ccOlive : r.SlideFormat == 1 ? ccTeal
                                 : r.SlideFormat == 2 ? ccFuchsia : ccDefault;
        }
    } else if (f == u"SlideComment" || f == u"PictureFileName") {
        if (!r.Occupied)
            grey(true);
    } else if (f == u"Picture") {
        // An occupied slot takes ccGray and leaves its text setting alone; an empty one takes
        // ccGrey with the text hidden.
        if (r.Occupied)
            paint.Background = ccGray;
        else
            grey(true);
    }
    return paint;
}

// ---- footers ------------------------------------------------------------------------------

QString AudioLevelText(double dB)
{
    // The percentage is the amplitude ratio 10^(dB/20): 0 dB gives 100.0, -6 dB gives 50.1 and -20
    // dB gives 10.0.
    return FormatFloat(QStringLiteral("#0.00"), dB) + QStringLiteral(" dB / ") +
           FormatFloat(QStringLiteral("#0.0"), 100.0 * std::pow(10.0, 0.05 * dB)) + u'%';
}

int EditorWheelRows(int notches, bool ctrl)
{
    // The sign is turned because a wheel moved away from the user counts positive but must lead to
    // earlier rows: 2 notches give -6 rows, or -20 with Ctrl.
    return -notches * (ctrl ? 10 : 3);
}

int TakeWheelNotches(int& rest, int angleDelta)
{
    // Fine wheels and touchpads send less than the 120 units of a full notch, so the remainder is
    // carried to the next event. 100 gives 0 notches and a rest of 100; a further 50 makes 150,
    // which is 1 notch and a rest of 30. Division truncates towards zero, so -150 gives -1 and
    // -30. The caller must keep `rest` between events.
    rest += angleDelta;
    const int notches = rest / 120;
    rest -= notches * 120;
    return notches;
}

TTitleCursor TitleRowCursor(TEditorGrid grid, bool inTitleRow, bool ctrl, bool alt)
{
    // ctrl == alt covers both no modifier and both together; neither case has a special title
    // action, so the hand stays.
    if (!inTitleRow || ctrl == alt)
        return TTitleCursor::Hand;
    if (ctrl)
        return TTitleCursor::UpArrow;
    // Alt plays no part in the timeline editor.
    return grid == egTimeline ? TTitleCursor::Hand : TTitleCursor::SizeHorizontal;
}

namespace {

QString N(int n) { return QString::number(n); }

QString MagazineLabel(TShowTables& t, int magNo)
{
    QString text = QStringLiteral("Magazin-Nr. ") + N(magNo);
    const int arch = t.GetMagNoArch(magNo);
    // An archive number below 1 counts as not given and is left out. Magazine 3 with archive
    // number 12 reads "Magazin-Nr. 3 (12)", without one "Magazin-Nr. 3".
    if (arch >= 1)
        text += QStringLiteral(" (") + N(arch) + u')';
    return text;
}

QString FormatCountsText(const TFormatCounts& c)
{
    return N(c.Landscape) + QStringLiteral(" / ") + N(c.Portrait) + QStringLiteral(" / ") + N(c.Quadratic);
}

QString FieldText(TSQLMemTable& table, const QString& field)
{
    // Returns the text as the field displays it, not the raw value; an unknown field gives an
    // empty text instead of an error.
    TField* f = table.FindField(field);
    return f ? f->DisplayText() : QString();
}

TGridFooters MagazineFooters(TShowTables& t, bool recount, const TFooterContext& cx)
{
    TGridFooters out;
    TSQLMemTable& table = t.TableMagazine;
    // Without an open show or without records Live stays false and Cells stays empty; the field
    // reads below rely on there being a current record.
    out.Live = cx.DocumentOpen && table.Active() && !table.IsEmpty();
    if (!out.Live)
        return out;
    const int magNo = t.GetCurrentMagNo(true);
    const int count = table.RecordCount();
    const int arch = table.FieldByName(QStringLiteral("MagNoArch")).AsInteger();
    const bool sel = cx.SelectedMagazines > 0;
    auto& c = out.Cells;
    // The same cell goes to the column and to the band's parent, so the position or the selection
    // count is available under both names.
    const TFooterCell first{sel ? QString(QStringLiteral("Selektiert: ") + N(cx.SelectedMagazines))
                                : N(magNo) + QStringLiteral(" / ") + N(count)};
    c[QStringLiteral("MagNo")] = first;
    c[QStringLiteral("ParentData")] = first;
    c[QStringLiteral("MagNoArch")] = {sel || arch < 1 ? QString() : N(arch)};
    // Without a recount these cells are left out of the map altogether, which differs from an
    // entry with empty text.
    if (recount) {
        const int mix = t.MagTypeMix;
        QString text;
        bool red = false, known = true;
        // The order matters: 10 lies inside the range 8 to 14 and has to be caught before it to
        // get its own wording. In that range mix - 8 is the magazine type, so 12 gives the name of
        // type 4 with a plural "e". A selection gives an empty cell, while an unlisted mix gives
        // no cell at all.
        if (sel) text = QString();
        else if (mix == 10) text = S("Nur Rollei-Koppelmagazine");
        else if (mix == 15) text = S("Nur CS-100-Koppelmagazine");
        else if (mix == 16) text = S("Nur Einheits- und Rollei-Koppelmagazine");
        else if (mix == 17) text = S("Nur LKM- und CS-Magazine");
        else if (mix == 18) { text = S("Gemischte Magazin-Typen"); red = true; }
        else if (mix >= 8 && mix <= 14) text = QStringLiteral("Nur ") + MagTypeText(mix - 8) + u'e';
        else known = false;
        if (known)
            c[QStringLiteral("MagType")] = {text, red, false};
        // These read the totals that ComputeGridFooters has just renewed; called on its own with
        // recount set, this function would show the previous numbers.
        c[QStringLiteral("SlideCount")] = {N(t.TotalSlideCount)};
        c[QStringLiteral("OccupiedCount")] = {N(t.TotalOccupiedCount)};
        c[QStringLiteral("UsedCount")] = {N(t.TotalUsedCount)};
        c[QStringLiteral("LandscapeCount")] = {N(t.TotalFormatCounts.Landscape)};
        c[QStringLiteral("PortraitCount")] = {N(t.TotalFormatCounts.Portrait)};
        c[QStringLiteral("QuadraticCount")] = {N(t.TotalFormatCounts.Quadratic)};
    }
    c[QStringLiteral("MagComment")] = {sel ? QString() : MagazineLabel(t, magNo), true, true};
    return out;
}

TGridFooters SlideFooters(TShowTables& t, bool recount, const TFooterContext& cx)
{
    TGridFooters out;
    TSQLMemTable& table = t.TableSlide;
    out.Live = cx.DocumentOpen && table.Active() && !table.IsEmpty();
    if (!out.Live)
        return out;
    const TSlidePos pos = t.GetCurrentSlidePos(true);
    const bool sel = cx.SelectedSlides > 0, magSel = cx.SelectedMagazines > 0;
    const bool all = t.ShowSlidesInAllMagazines;
    // The magazine table may be inactive while the slide table is live, so its count falls back to
    // 0.
    const int mags = t.TableMagazine.Active() ? t.TableMagazine.RecordCount() : 0;
    TSQLMemTable& m = t.TableMagazine;
    // Reads a count from the magazine table's current record, with 0 when there is none. The
    // result fits the listed slots as long as that record is the magazine they belong to.
    auto magField = [&m](const char* name) {
        return m.Active() && !m.IsEmpty() ? m.FieldByName(QString::fromLatin1(name)).AsInteger() : 0;
    };
    auto& c = out.Cells;
    c[QStringLiteral("MagNo")] = {sel ? QString() : N(pos.MagNo) + QStringLiteral(" / ") + N(mags)};
    // With all magazines listed, slot numbers repeat, so the position in the list is shown
    // instead. The second number is the length of the list in both cases.
    c[QStringLiteral("SlideNo")] = {sel ? QString(QStringLiteral("Selektiert: ") + N(cx.SelectedSlides))
                                        : N(all ? table.RecNo() : pos.SlideNo) + QStringLiteral(" / ") +
                                              N(table.RecordCount())};
    if (recount) {
        // The list of all magazines shows the totals of the show, the list of one magazine that
        // magazine's own counts. The same choice applies to the two cells below.
        c[QStringLiteral("Occupied")] = {N(all ? t.TotalOccupiedCount : magField("OccupiedCount"))};
        c[QStringLiteral("Used")] = {N(all ? t.TotalUsedCount : magField("UsedCount"))};
        c[QStringLiteral("SlideFormat")] = {
            all ? FormatCountsText(t.TotalFormatCounts)
                : FormatCountsText(TFormatCounts(magField("LandscapeCount"), magField("PortraitCount"),
                                                 magField("QuadraticCount")))};
    }
    // Goes blank for a selection of magazines, not of slides: with several slides selected the
    // current slot is still named.
    c[QStringLiteral("SlideComment")] = {
        magSel ? QString() : MagazineLabel(t, pos.MagNo) + QStringLiteral(", Dia-Nr. ") + N(pos.SlideNo),
        true, true};
    const QString file = table.FieldByName(QStringLiteral("PictureFileName")).AsString();
    // Shows the current picture's name without its folder; with no picture, or with magazines
    // selected, the number of pictures takes its place. That count is made on each call, with or
    // without a recount.
    const TFooterCell picture{magSel || file.isEmpty()
                                  ? QString(QStringLiteral("Anzahl: ") + N(t.CountPictureFiles()))
                                  : QFileInfo(file).fileName()};
    c[QStringLiteral("PictureFileName")] = picture;
    c[QStringLiteral("Picture")] = picture;
    return out;
}

TGridFooters TimelineFooters(TShowTables& t, bool recount, const TFooterContext& cx,
                             const TDefaultValues& settings)
{
    TGridFooters out;
    TSQLMemTable& table = t.TableTimeline;
    out.Live = cx.DocumentOpen && table.Active() && !table.IsEmpty();
    if (!out.Live)
        return out;
    const int n = t.GetCurrentProgNo(true);
    const bool sel = cx.SelectedSteps > 0, magSel = cx.SelectedMagazines > 0;
    const TTimelineStatistics& st = t.Statistics;
    const bool nullRow = table.FieldByName(QStringLiteral("SlideNo")).AsInteger() < 1;
    auto& c = out.Cells;
    // While steps are selected, values of the current step would mislead, so the cell is still
    // delivered but with empty text.
    auto blankOr = [sel](const QString& text) { return TFooterCell{sel ? QString() : text}; };
    auto value = [&table](const QString& field) { return FieldText(table, field); };

    const TFooterCell first{sel ? QString(QStringLiteral("Selektiert: ") + N(cx.SelectedSteps))
                                : N(n) + QStringLiteral(" / ") + N(table.RecordCount())};
    c[QStringLiteral("ProgNo")] = first;
    c[QStringLiteral("ParentNumbers")] = first;
    c[QStringLiteral("PositionMarker")] = blankOr(N(st.PositionMarkerCount));
    c[QStringLiteral("MagNo")] = blankOr(nullRow ? S("Null-Zeile") : value(QStringLiteral("MagNo")));
    c[QStringLiteral("SlideNo")] = blankOr(nullRow ? QString() : value(QStringLiteral("SlideNo")));
    c[QStringLiteral("SlideNoAbs")] = blankOr(nullRow ? QString() : value(QStringLiteral("SlideNoAbs")));
    // The counts outside this block, such as position markers or light functions, are delivered
    // without a recount too and then come from the last calculated statistics.
    if (recount) {
        c[QStringLiteral("SlideFormat")] = blankOr(FormatCountsText(st.StepFormatCounts));
        c[QStringLiteral("Cut")] = blankOr(N(st.CutCount));
        c[QStringLiteral("Pause")] = blankOr(N(st.PauseCount));
    }
    if (sel) {
        c[QStringLiteral("Brightness")] = TFooterCell{};
    } else {
        // The brightness the projector would get: the step's value times the global factor,
        // rounded. With 80 and a factor of 1.3 that is 104, which is flagged when the maximum is
        // 100. Exactly the maximum is not flagged.
        const int e = RoundToInt(table.FieldByName(QStringLiteral("Brightness")).AsInteger() *
                                 EffectiveGlobalBrightness(t, settings).Factor);
        const bool over = e > settings.MaxBrightness;
        c[QStringLiteral("Brightness")] = TFooterCell{QStringLiteral("Effektiv: ") + N(e), over, over};
    }
    for (const char* f : {"Dissolve", "Timer", "SpecialTimer", "Counter"})
        c[QString::fromLatin1(f)] = blankOr(value(QString::fromLatin1(f)));
    {
        // When the current step has a mechanical function its name is shown, otherwise the number
        // of steps that have one. The light function below follows the same rule.
        const int mech = int(t.GetMechFunction(n));
        c[QStringLiteral("MechFunction")] =
            blankOr(mech < 1 ? QStringLiteral("Anzahl: ") + N(st.MechFunctionCount)
                             : t.CodeLists.MechFunctionList.Text(mech));
        const int light = int(t.GetLightFunction(n));
        c[QStringLiteral("LightFunction")] =
            blankOr(light < 1 ? QStringLiteral("Anzahl: ") + N(st.LightFunctionCount)
                              : t.CodeLists.LightFunctionList.Text(light));
    }
    // Depends on the selected magazines and not on the selected steps, so the current step stays
    // named here while the cells built with blankOr are empty.
    if (!magSel) {
        const int magNo = t.GetMagNoOfProgNo(n);
        QString text = QStringLiteral("Programm-Nr. ") + N(n) + QStringLiteral(", ") +
                       MagazineLabel(t, magNo) + QStringLiteral(", Dia-Fach-Nr. ") +
                       N(t.GetSlideNoOfProgNo(n));
        if (t.IsFirstProgStepOfMagazine(n))
            text += QStringLiteral(" (Start-Dia)");
        if (t.IsNullRow(n))
            text += QStringLiteral(" (Null-Zeile)");
        c[QStringLiteral("SlideComment")] = {text, true, true};
    } else {
        c[QStringLiteral("SlideComment")] = {};
    }
    for (int k = 0; k < 2; ++k) {
        // Turns a base name into the field name of track k, so one loop body serves both tracks.
        auto name = [k](const char* f) { return TShowTables::AudioFieldName(QString::fromLatin1(f), k); };
        const QString file = table.FieldByName(name("AudioFileName")).AsString();
        // Like the slide comment, this cell stays filled while steps are selected; just a magazine
        // selection or a missing file switches it to the count.
        c[name("AudioFileName")] = {magSel || file.isEmpty()
                                        ? QString(QStringLiteral("Anzahl: ") + N(st.AudioFileCount[k]))
                                        : QFileInfo(file).fileName() + QStringLiteral(" / ") +
                                              table.FieldByName(name("AudioAliasName")).AsString()};
        // Decides two cells: without an audio function the first shows the track's count and the
        // volume stays empty.
        const bool hasFunction = t.HasAudioFunction(n, k);
        c[name("AudioFunction")] =
            blankOr(hasFunction ? t.CodeLists.AudioFunctionList.Text(int(t.GetAudioFunction(n, k)))
                                : QStringLiteral("Anzahl: ") + N(st.AudioFunctionCount[k]));
        c[name("AudioDissolve")] =
            blankOr(t.GetAudioDissolve(n, k) > 0 ? value(name("AudioDissolve")) : QString());
        c[name("AudioVolume")] = blankOr(hasFunction ? value(name("AudioVolume")) : QString());
        // A time of 0 counts as not set and gives an empty cell instead of a zero time.
        const double times[3] = {t.GetAudioStartPos(n, k), t.GetAudioStopPos(n, k),
                                 t.GetAudioTrackLength(n, k)};
        const char* timeFields[3] = {"AudioStartPos", "AudioStopPos", "AudioTrackLength"};
        for (int i = 0; i < 3; ++i)
            c[name(timeFields[i])] = blankOr(times[i] != 0 ? TimeToText(times[i]) : QString());
        // The level is shown just for steps with an alias, the same condition under which its cell
        // in the grid is not greyed.
        c[name("AudioTrackLevel")] =
            blankOr(t.GetAudioAliasName(n, k).isEmpty()
                        ? QString()
                        : AudioLevelText(table.FieldByName(name("AudioTrackLevel")).AsFloat()));
        const double sync = t.GetAudioSyncPoint(n, k);
        c[name("AudioSyncPoint")] =
            blankOr(sync != 0 ? TimeToText(sync) : QStringLiteral("Anzahl: ") + N(st.AudioSyncPointCount[k]));
        // Shows the track's count in every case, not the looping value of the current step.
        c[name("AudioLooping")] = blankOr(N(st.AudioLoopingCount[k]));
    }
    return out;
}

}  // namespace

// The mask bits are 1 for magazines, 2 for slots and 4 for the timeline. The result has a place
// for each grid, and a grid that was not asked for stays nullopt, which differs from a footer that
// is not live.
std::vector<std::optional<TGridFooters>> ComputeGridFooters(TShowTables& t, int mask, bool recount,
                                                            const TFooterContext& cx)
{
    std::vector<std::optional<TGridFooters>> out(3);
    // Called for the totals they leave in the tables object; the return values are dropped. Mask 3
    // covers the magazine and slide footers, because both read these totals. This has to happen
    // before the builders run.
    if (recount && (mask & 3)) {
        t.GetTotalSlideCount();
        t.GetTotalOccupiedCount();
        t.GetTotalUsedCount();
        t.GetTotalFormatCounts();
    }
    if (recount && (mask & 4))
        t.CalcTimelineStatistics();
    if (mask & 1)
        out[egMagazine] = MagazineFooters(t, recount, cx);
    if (mask & 2)
        out[egSlide] = SlideFooters(t, recount, cx);
    if (mask & 4)
        out[egTimeline] = TimelineFooters(t, recount, cx, t.Settings);
    return out;
}

// ---- column widths ------------------------------------------------------------------------

bool IsLookupField(TEditorGrid grid, const QString& f)
{
    // Columns that show a text from a list; FitColumnWidths gives them room for the widest list
    // text and, with images on, for the symbol. Full names are compared, so the second audio track
    // is listed separately.
    switch (grid) {
    case egMagazine: return f == u"MagType";
    case egSlide: return f == u"SlideFormat";
    case egTimeline:
        return In(f, {"SlideFormat", "MechFunction", "LightFunction", "AudioFunction", "AudioFunction_1"});
    }
    return false;
}

bool IsCommentField(TEditorGrid grid, const QString& f)
{
    // The columns of free text, which share the width left over by the others.
    switch (grid) {
    case egMagazine: return f == u"MagComment";
    case egSlide: return In(f, {"SlideComment", "PictureFileName"});
    case egTimeline: return In(f, {"SlideComment", "AudioFileName", "AudioFileName_1"});
    }
    return false;
}

// Columns with short values, where title and footer decide the width. The timeline case strips the
// track suffix first, so one name covers both tracks.
static bool IsPlainField(TEditorGrid grid, const QString& field)
{
    switch (grid) {
    case egMagazine:
        return In(field, {"MagNo", "MagNoArch", "SlideCount", "OccupiedCount", "UsedCount",
                          "LandscapeCount", "PortraitCount", "QuadraticCount"});
    case egSlide: return In(field, {"Occupied", "Used", "MagNo", "SlideNo"});
    case egTimeline:
        return In(BaseField(field),
                  {"ProgNo", "PositionMarker", "MagNo", "SlideNo", "SlideNoAbs", "Brightness", "Cut",
                   "Dissolve", "Pause", "Timer", "SpecialTimer", "Counter", "AudioDissolve",
                   "AudioVolume", "AudioStartPos", "AudioStopPos", "AudioTrackLength",
                   "AudioTrackLevel", "AudioSyncPoint", "AudioLooping"});
    }
    return false;
}

// Works in three passes: count the comment columns that want a share, give the other columns their
// fixed widths while adding up the room taken, then divide what is left. A negative index fits all
// columns; otherwise just that one is fitted, and the count and the sum take in that column alone.
// An index past the end changes nothing.
void FitColumnWidths(TEditorGrid grid, std::vector<TFitColumn>& cols, int index, const TFitGeometry& g)
{
    const int from = index < 0 ? 0 : index;
    const int to = index < 0 ? int(cols.size()) : std::min(index + 1, int(cols.size()));
    // A column shares the remaining room if it is a visible comment column and not a band's
    // parent.
    const auto shares = [grid](const TFitColumn& c) {
        return !c.Parent && c.Visible && IsCommentField(grid, c.FieldName);
    };
    int n = 0;
    for (int i = from; i < to; ++i)
        if (shares(cols[i]) && !cols[i].Kept)
            ++n;
    int s = 0;
    for (int i = from; i < to; ++i) {
        TFitColumn& c = cols[i];
        // Reset first, so that afterwards Fitted is true just for columns that got a width in this
        // run.
        c.Fitted = false;
        int width;
        if (c.Parent) {
            // An expanded band takes no room of its own, because its columns are counted one by
            // one; a collapsed one counts with its collapsed width.
            if (c.Expanded)
                continue;
            width = c.CollapsedWidth + 10;
        } else if (!c.Visible) {
            continue;
        } else if (IsPlainField(grid, c.FieldName)) {
            // Title and footer stay whole.
            width = std::max(c.TitleWidth, c.FooterWidth) + 10;
        } else if (IsLookupField(grid, c.FieldName)) {
            width = std::max({c.TitleWidth, c.FooterWidth, c.LookupWidth}) + 10;
            // Room for the symbol beside the text: 20 in the slide grid, at least 36 in the
            // timeline, nothing extra in the magazine grid.
            if (g.ShowImages)
                width += grid == egSlide ? 20 : grid == egTimeline ? std::max(g.SymbolRoom, 36) : 0;
        } else if (grid == egSlide && c.FieldName == u"Picture") {
            // Leaves room for a picture as wide as the row is high. With a title of 30, a row
            // height of 60 and no footer the candidates are 40, 60 and 0, so the column gets 60.
            width = std::max({c.TitleWidth + 10, g.RowHeight, c.FooterWidth > 0 ? c.FooterWidth + 10 : 0});
        } else {
            // A comment column the user sized takes its room like the fitted ones.
            if (c.Kept && shares(c))
                s += c.Width;
            continue;
        }
        // A width the user set is left alone, yet it still goes into the sum, or the comment
        // columns would get room that is already taken.
        if (!c.Kept) {
            c.Width = width;
            c.Fitted = true;
        }
        s += c.Width;
    }
    // Also guards the division below.
    if (n == 0)
        return;
    // 25 is held back from the client width. With 800 wide, 375 taken and two columns the share is
    // (800 - 25 - 375) / 2 = 200. The result is negative when the fixed columns already fill the
    // grid.
    const double share = double(g.ClientWidth - 25 - s) / n;
    int width;
    if (grid == egSlide) {
        width = RoundToInt(share);
        // No room left at all: the columns keep the width of their titles, so that they stay
        // reachable (the grid then scrolls).
        if (width <= 0) {
            width = 0;
            for (int i = from; i < to; ++i)
                if (shares(cols[i]) && !cols[i].Kept)
                    width = std::max(width, cols[i].TitleWidth + 10);
        }
    } else {
        // The lower limit shrinks as rows get taller, with the row factor held between 1 and 5.
        // For an XWidth of 8, factor 2 gives 160, factor 0 counts as 1 and gives 320, and factor 9
        // counts as 5 and gives 64.
        const double minimum = 40.0 * g.XWidth / std::min(std::max(g.RowFactor, 1), 5);
        width = RoundToInt(share > minimum ? share : minimum);
    }
    // The footer (the current record's numbers, a file name or a count) stays whole.
    for (int i = from; i < to; ++i)
        if (shares(cols[i]) && !cols[i].Kept) {
            // A wide footer can push a column beyond its share; the others are not reduced for it,
            // so the columns together may exceed the client width.
            cols[i].Width = std::max(width, cols[i].FooterWidth > 0 ? cols[i].FooterWidth + 10 : 0);
            cols[i].Fitted = true;
        }
}

// ---- keys ---------------------------------------------------------------------------------

const std::vector<TGridKey>& GridKeyTable()
{
    // Built once at the first call and shared afterwards, so the returned reference stays valid.
    // The same key may stand under several grids, because GridKeysFor activates one grid's keys at
    // a time; within one grid a key must be unique.
    static const std::vector<TGridKey> table = [] {
        std::vector<TGridKey> t;
        auto add = [&t](TEditorGrid g, const char* action, const char* key) {
            t.push_back({g, QString::fromLatin1(action), QString::fromUtf8(key)});
        };
        add(egMagazine, "MagazineSelectAll", "Strg+A");
        add(egMagazine, "MagazineSelectNone", "Strg+D");
        add(egMagazine, "MagazineInsert", "Einfg");
        add(egMagazine, "MagazineAppend", "Strg+Einfg");
        add(egMagazine, "MagazineInsertEmpty", "Umsch+Einfg");
        add(egMagazine, "MagazineAppendEmpty", "Umsch+Strg+Einfg");
        add(egMagazine, "MagazineDeleteActual", "Alt+Entf");
        add(egMagazine, "MagazineDeleteSelected", "Strg+Entf");
        add(egMagazine, "MagazineDeleteAll", "Umsch+Entf");
        add(egMagazine, "MagazineChangeType", "Strg+M");
        add(egMagazine, "MagazineAdoptSlideComments", "Strg+K");
        // The keys right of 0 on a German keyboard carry '+' and '-' (virtual keys 0xBB, 0xBD).
        add(egMagazine, "MagazineShowAllColumns", "Strg++");
        add(egMagazine, "MagazineHideAllColumns", "Strg+-");
        add(egMagazine, "MagazineTitleClick", "F5");
        add(egMagazine, "MagazineToggleEditorWidth", "F6");
        add(egMagazine, "MagazineColumnWidths", "F7");
        add(egMagazine, "MagazineHelpShortCuts", "Umsch+F1");
        add(egSlide, "SlideShiftToFront", "Umsch+BildAuf");
        add(egSlide, "SlideShiftToRear", "Umsch+BildAb");
        add(egSlide, "SlideUnmarkNotUsedSlides", "Strg+M");
        add(egSlide, "SlideCloseGaps", "Strg+L");
        add(egSlide, "SlideMoveSlideGroup", "Strg+G");
        add(egSlide, "SlideSelectAll", "Strg+A");
        add(egSlide, "SlideSelectOccupied", "Strg+B");
        add(egSlide, "SlideSelectOccupiedAndNotUsed", "Strg+N");
        add(egSlide, "SlideSelectNone", "Strg+D");
        add(egSlide, "SlideAdoptLastSlideComment", "Alt+K");
        add(egSlide, "SlideFillWithLastSlideComment", "Strg+Alt+K");
        // An empty key still has a purpose: the action gets its entry in GridKeysFor, just without
        // a shortcut.
        add(egSlide, "SlideShowQueryForSlideComment", "");
        add(egSlide, "SlideSearchPicture", "Strg+I");
        add(egSlide, "SlideRemovePicture", "Strg+E");
        add(egSlide, "SlideRotatePictureClockwise", "Strg+U");
        add(egSlide, "SlideRotatePictureCounterClockwise", "Strg+Alt+U");
        add(egSlide, "SlideInsertToTimeline", "Einfg");
        add(egSlide, "SlideAppendToTimeline", "Strg+Einfg");
        add(egSlide, "SlideGotoCorrProgStep", "F11");
        add(egSlide, "SlideTitleClick", "F5");
        add(egSlide, "SlideToggleEditorWidth", "F6");
        add(egSlide, "SlideColumnWidths", "F7");
        add(egSlide, "SlideHelpShortCuts", "Umsch+F1");
        add(egTimeline, "TimelineSelectAll", "Strg+A");
        add(egTimeline, "TimelineSelectNone", "Strg+D");
        add(egTimeline, "TimelineShiftProgStepsToFront", "Umsch+BildAuf");
        add(egTimeline, "TimelineShiftProgStepsToRear", "Umsch+BildAb");
        add(egTimeline, "TimelineDeleteActualProgStep", "Alt+Entf");
        add(egTimeline, "TimelineDeleteSelectedProgSteps", "Strg+Entf");
        add(egTimeline, "TimelineDeleteAllProgSteps", "Umsch+Entf");
        add(egTimeline, "TimelineGotoCorrSlide", "F11");
        // The key right of P on a German keyboard (virtual key 0xBA).
        add(egTimeline, "TimelineEditDissolveProperties", "Strg+Ü");
        add(egTimeline, "TimelineCheck", "Strg+T");
        add(egTimeline, "TimelineGraph", "Alt+G");
        add(egTimeline, "TimelineScaleSlideShow", "");
        add(egTimeline, "TimelineShowSlideOrder", "");
        add(egTimeline, "TimelinePlayAudio", "Strg+P");
        add(egTimeline, "TimelineSearchAudio", "Strg+I");
        add(egTimeline, "TimelineRemoveAudio", "Strg+E");
        add(egTimeline, "TimelineShowAllColumns", "Strg++");
        add(egTimeline, "TimelineHideAllColumns", "Strg+-");
        add(egTimeline, "TimelinePrevPositionMarker", "Umsch+F9");
        add(egTimeline, "TimelineNextPositionMarker", "Umsch+F10");
        add(egTimeline, "TimelineTogglePositionMarker", "Strg+Umsch+F9");
        add(egTimeline, "TimelineDeleteAllPositionMarkers", "Strg+Umsch+F10");
        add(egTimeline, "TimelineTitleClick", "F5");
        add(egTimeline, "TimelineColumnWidths", "F7");
        add(egTimeline, "TimelineHelpShortCuts", "Umsch+F1");
        return t;
    }();
    return table;
}

std::map<QString, QString> GridKeysFor(TEditorGrid focused)
{
    std::map<QString, QString> keys;
    // Actions of the other grids are entered with an empty key and not skipped. A caller applying
    // the whole map thereby clears the keys of the editor that lost the focus, and Strg+A does not
    // belong to three actions at once.
    for (const TGridKey& k : GridKeyTable())
        keys[k.Action] = k.Grid == focused ? k.Key : QString();
    // The picture window's key belongs to the slide and timeline editors alike.
    keys[QStringLiteral("SlideShowPicture")] = focused == egMagazine ? QString() : QStringLiteral("Alt+L");
    // A window key gives way to the focused editor's own use of it. Strg+G belongs to
    // SlideMoveSlideGroup in the slide editor, so EditGoto has no key there and gets it back in
    // the other two. Keys are compared as text, so both tables must spell them alike.
    for (const auto& [action, key] : WindowKeysSharedWithEditors()) {
        bool taken = false;
        for (const TGridKey& k : GridKeyTable())
            taken = taken || (k.Grid == focused && k.Key == key);
        keys[action] = taken ? QString() : key;
    }
    return keys;
}

const std::vector<std::pair<QString, QString>>& WindowKeysSharedWithEditors()
{
    // Keys listed here must also be unique among themselves, since GridKeysFor checks them just
    // against the editors' table.
    static const std::vector<std::pair<QString, QString>> keys = {
        {QStringLiteral("EditGoto"), QStringLiteral("Strg+G")},
    };
    return keys;
}

std::map<QString, QString> GridStartKeys()
{
    // The start state equals the focus being in the magazine editor.
    return GridKeysFor(egMagazine);
}

// The tests run in a fixed order and the first match decides: empty grid, navigation, Tab, Insert
// and Delete, then typing in the timeline. Navigation keys therefore pass whatever the state of
// the check or the remote.
TKeyVerdict GridKeyVerdict(TEditorGrid grid, int key, const TGridKeyState& s)
{
    // In an empty grid other keys pass at once, before the row tests below could misread a row
    // count of 0; Tab goes on and is swallowed in its own block.
    if (s.RowCount == 0 && key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return kvPass;
    switch (key) {
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
    case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
        return kvPass;
    default:
        break;
    }
    // Both are true in a grid with a single row, where Tab and Shift+Tab each have to stop at
    // their own end.
    const bool lastRow = s.Row >= s.RowCount - 1, firstRow = s.Row <= 0;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt usually reports Shift+Tab as Key_Backtab, so either form counts as going back.
        const bool shift = s.Shift || key == Qt::Key_Backtab;
        if (s.Ctrl || s.Alt || s.Editing || s.RowCount == 0)
            return kvSwallow;
        if (!shift) {
            const bool atEnd = lastRow && s.Column >= s.LastEditableColumn;
            if (grid == egTimeline) {
                // Tab stops at the last editable cell, anywhere once the check is done, and on a
                // collapsed band. ParentSlideProperties is the exception among the bands: Tab may
                // go on from there while the check is not done.
                if (atEnd || s.TimelineCheckDone ||
                    (s.ColumnCollapsedBand &&
                     !(s.Field == u"ParentSlideProperties" && !s.TimelineCheckDone)))
                    return kvSwallow;
            } else if (atEnd) {
                // Tab past the last magazine leads to the offer to append one; past the last slot
                // there is nothing to add, so the key is dropped.
                return grid == egMagazine ? kvAskAppendMagazine : kvSwallow;
            }
            return kvPass;
        }
        if (firstRow) {
            // Qt's previous cell goes round from the first cell to the table's last: Shift+Tab
            // stops where Tab at the other end stops.
            if (s.Column <= s.FirstEditableColumn)
                return kvSwallow;
            // Named fields stop Shift+Tab in the first row in addition to the column test, so the
            // stop also holds when such a column stands further right than FirstEditableColumn.
            if (grid == egTimeline && (s.Field == u"Brightness" || s.Field == u"ParentSlideProperties"))
                return kvSwallow;
            if (grid == egMagazine && s.Field == u"MagNoArch")
                return kvSwallow;
            if (grid == egSlide && s.Field == u"Occupied")
                return kvSwallow;
        }
        return kvPass;
    }
    // The slide grid lets Insert through; in the other two it is kept from the grid.
    if (key == Qt::Key_Insert)
        return grid == egSlide ? kvPass : kvSwallow;
    if (key == Qt::Key_Delete && grid == egSlide && s.Ctrl)
        return kvSwallow;
    if (grid != egTimeline)
        return kvPass;
    // Comes before the typing test, which would otherwise answer these digits with a notice
    // instead of dropping them silently.
    if (s.TimelineCheckDone && s.Ctrl && (key == Qt::Key_1 || key == Qt::Key_2 || key == Qt::Key_3))
        return kvSwallow;
    // Keys that would start or change an entry. Modifiers are not looked at, so a letter with Ctrl
    // that arrives here is treated the same way.
    const bool typing = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                        (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
    if (typing) {
        const bool nullEditable = s.Field == u"Dissolve" || s.Field == u"Cut";
        // The notice comes while the remote is shown, and after the check for everything but
        // Dissolve and Cut in a null row. With the check done, a digit on Dissolve passes in a
        // null row but gives the notice in an ordinary step; on Brightness it gives the notice in
        // both.
        if (s.RemoteShown || (s.TimelineCheckDone && !s.NullRow) ||
            (s.TimelineCheckDone && s.NullRow && !nullEditable))
            return kvNullRowNotice;
    }
    return kvPass;
}

// ---- slide comment drag and drop ----------------------------------------------------------

TCommentDrop PlanCommentDrop(const QString& sourceField, int sourceRow, const QString& targetField,
                             int targetRow, bool shift)
{
    TCommentDrop drop;
    // A drop counts just between two different valid rows of the comment column; the row numbers
    // are -1 or lower when there is no row.
    drop.Write = sourceField == u"SlideComment" && targetField == u"SlideComment" &&
                 sourceRow >= 0 && targetRow >= 0 && sourceRow != targetRow;
    // With Shift the rows strictly between source and target are filled as well: from 2 to 6 these
    // are 3, 4 and 5, while the target itself is covered by Write. Dragging upwards, from 6 to 2,
    // the loop does not run and just the target is written.
    if (drop.Write && shift)
        for (int r = sourceRow + 1; r < targetRow; ++r)
            drop.FillRows.push_back(r);
    return drop;
}

// ---- action states ------------------------------------------------------------------------

std::map<QString, bool> TimelineActionStates(const TGridActionInput& in)
{
    // A checked timeline is locked, so each editing action requires the check to be undone.
    const bool c = in.CheckDone;
    std::map<QString, bool> a;
    // The strict comparison switches these off both in an empty timeline (0 < 0) and when every
    // step is selected, where nothing is left to select or to shift past.
    for (const char* n : {"TimelineSelectAll", "TimelineShiftProgStepsToFront",
                          "TimelineShiftProgStepsToRear", "UpDownShiftProgSteps"})
        a[QString::fromLatin1(n)] = !c && in.Selected < in.Rows;
    for (const char* n : {"TimelineSelectNone", "TimelineEditDissolveProperties"})
        a[QString::fromLatin1(n)] = !c && in.Selected >= 1;
    for (const char* n : {"TimelineDeleteSelectedProgSteps", "TimelineDeleteAllProgSteps",
                          "TimelineGotoCorrSlide", "TimelineSearchAudio"})
        a[QString::fromLatin1(n)] = !c;
    // Playing changes nothing in the show, so it stays available after the check; it needs a ready
    // player and an existing file, and the remote must not be shown.
    a[QStringLiteral("TimelinePlayAudio")] = in.PlayerReady && in.AudioFileExists && !in.RemoteShown;
    a[QStringLiteral("TimelineRemoveAudio")] = !c && in.AudioFileExists;
    return a;
}

std::map<QString, bool> MagazineActionStates(const TGridActionInput& in)
{
    const bool c = in.CheckDone;
    std::map<QString, bool> a;
    // False for an empty grid and when all magazines are already selected.
    a[QStringLiteral("MagazineSelectAll")] = !c && in.Selected < in.Rows;
    a[QStringLiteral("MagazineSelectNone")] = !c && in.Selected > 0;
    for (const char* n : {"MagazineInsert", "MagazineAppend", "MagazineInsertEmpty",
                          "MagazineAppendEmpty", "MagazineDeleteActual", "MagazineDeleteSelected",
                          "MagazineDeleteAll", "MagazineAdoptSlideComments", "MagazineHelpShortCuts"})
        a[QString::fromLatin1(n)] = !c;
    // Tied to the two mix values 9 and 10; a mixed show (18) and the other uniform types leave the
    // action off.
    a[QStringLiteral("MagazineChangeType")] = !c && (in.Mix == 9 || in.Mix == 10);
    return a;
}

std::map<QString, bool> SlideActionStates(const TGridActionInput& in)
{
    const bool c = in.CheckDone;
    const int n = in.Rows, s = in.Selected;
    std::map<QString, bool> a;
    // Shifting moves the current slot, so it needs an occupied one and no selection; moving a
    // group below needs a selection instead. These three do not depend on the check.
    a[QStringLiteral("SlideShiftToFront")] = n > 0 && s == 0 && in.SlotOccupied;
    a[QStringLiteral("SlideShiftToRear")] = n > 0 && s == 0 && in.SlotOccupied;
    a[QStringLiteral("SlideMoveSlideGroup")] = n > 0 && s > 0 && in.SlotOccupied;
    // The drawing handler adds the check state to the click's rules.
    a[QStringLiteral("SlideSelectAll")] = !c && s < n;
    a[QStringLiteral("SlideSelectOccupied")] = !c && in.Occupied > 0;
    // Compares counts: 40 occupied slots of which 40 are used leave nothing to select, so the
    // action is off; with 39 used it is on.
    a[QStringLiteral("SlideSelectOccupiedAndNotUsed")] = !c && in.Occupied - in.Used > 0;
    a[QStringLiteral("SlideSelectNone")] = !c && s > 0;
    for (const char* name : {"SlideAppendToTimeline", "SlideInsertToTimeline", "SlideHelpShortCuts"})
        a[QString::fromLatin1(name)] = !c;
    // Jumping to the matching step needs a timeline that has steps.
    a[QStringLiteral("SlideGotoCorrProgStep")] = !c && !in.TimelineEmpty;
    return a;
}

// ---- edit masks ---------------------------------------------------------------------------

QString EditMaskToInputMask(const QString& editMask)
{
    // Translates a mask of up to three parts separated by semicolons: the mask, a middle part that
    // is ignored here, and the blank character. "!99/99/00;1;_" becomes "00/00/99;_". An empty
    // mask gives an empty result, without a blank character appended.
    if (editMask.isEmpty())
        return QString();
    const QStringList parts = editMask.split(u';');
    const QString mask = parts.value(0);
    // Just the first character of the third part counts; without one the underscore is used.
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    QString out;
    // Characters with a meaning in Qt's input masks. As literals they need a backslash, or Qt
    // would treat them as placeholders or case switches.
    static const QString qtSpecial = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // Letters are mapped one by one because the two mask languages use the same signs
        // differently: "A" asks for a letter or digit in the source but for a letter alone in Qt,
        // so it becomes "N", and "L" becomes "A".
        switch (c.unicode()) {
        case u'!': break;  // blanks trimmed: no counterpart
        case u'>': out += u'>'; break;
        case u'<': out += u'<'; break;
        case u'L': out += u'A'; break;
        case u'l': out += u'a'; break;
        case u'A': out += u'N'; break;
        case u'a': out += u'n'; break;
        case u'C': out += u'X'; break;
        case u'c': out += u'x'; break;
        case u'0': out += u'9'; break;   // a digit that must be typed
        case u'9': out += u'0'; break;   // a digit that may be left out
        case u'#': out += u'#'; break;
        case u'\\':
            // The escaped character is taken over as a literal and skipped by the loop. It keeps
            // its backslash just where Qt needs one: "\A" stays "\A", "\-" becomes "-". A
            // backslash at the very end is dropped.
            if (i + 1 < mask.size()) {
                ++i;
                if (qtSpecial.contains(mask[i]))
                    out += u'\\';
                out += mask[i];
            }
            break;
        default:
            // Other characters are literals of the source mask, but some mean something to Qt: "H"
            // must become "\H", while ":" goes through unchanged.
            if (qtSpecial.contains(c))
                out += u'\\';
            out += c;
        }
    }
    // Qt reads the character after the semicolon as the one shown for empty positions.
    return out + u';' + blank;
}
