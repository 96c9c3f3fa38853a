/*
 * Supplies the printed reports with their content: ReportDefinition gives a report's title,
 * columns and summary label, and the row functions turn table rows into lists of finished cell
 * texts. Each row function passes a lambda for a single row to ReadRows, which calls it for every
 * row of the table through a TRowReader. Definition and rows are tied together only by position,
 * so a column added, removed or moved in one must be changed the same way in the other.
 */
#include "reports/ReportData.h"

#include "app/Numbers.h"
#include "model/ShowTables.h"
#include "reports/ReportTexts.h"

#include <functional>

namespace {

TReportColumn Centred(const char* caption) { return {QString::fromUtf8(caption), false, false}; }
TReportColumn LeftStretch(const char* caption) { return {QString::fromUtf8(caption), true, true}; }

// Reads a table's rows through the view it shows (its filter applies) without moving it.
class TRowReader {
public:
    // Keeps only a reference, so the table has to outlive the reader; ReadRows ensures this by
    // creating the reader for a single pass.
    explicit TRowReader(TSQLMemTable& table) : table_(table) {}
    // A closed table counts as empty, so its report gets no rows and no field is looked up.
    int Count() { return table_.Active() ? table_.RecordCount() : 0; }
    QVariant Value(int row, const char* field)
    {
        // Fields are found by name for every cell. An unknown name raises no error but gives an
        // invalid value, which the helpers below turn into an empty text, a zero or a dash; a
        // misspelt name therefore shows only in the printout.
        TField* f = table_.FindField(QString::fromLatin1(field));
        return f ? table_.ValueAt(row, f->Index()) : QVariant();
    }
    QString Text(int row, const char* field)
    {
        const QVariant v = Value(row, field);
        return v.isValid() ? v.toString() : QString();
    }
    // An empty field prints nothing, as the grid shows it (a magazine without archive number).
    QString Number(int row, const char* field)
    {
        const QVariant v = Value(row, field);
        // Null and zero stay distinct: a null field gives an empty cell, a stored 0 prints "0". An
        // invalid value from a missing field is null too.
        return v.isNull() ? QString() : QString::number(v.toInt());
    }
    QString Pattern(int row, const char* field, const char* mask)
    {
        return FormatFloat(QString::fromLatin1(mask), Value(row, field).toDouble());
    }

private:
    TSQLMemTable& table_;
};

// The callback gets a row index from 0 to count - 1 and returns that row's cells in column order.
// The count is read once before the loop, so the callback must not add or delete rows.
std::vector<QStringList> ReadRows(TSQLMemTable& table, const std::function<QStringList(TRowReader&, int)>& row)
{
    TRowReader reader(table);
    std::vector<QStringList> rows;
    const int count = reader.Count();
    rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r)
        rows.push_back(row(reader, r));
    return rows;
}

QString Mark(TRowReader& t, int row, const char* field)
{
    // A null or missing field converts to false and prints as a dash.
    return t.Value(row, field).toBool() ? QStringLiteral("x") : QStringLiteral("-");
}

} // namespace

// Description, TimelineAbstract and Info set only a form name and a title; their columns and
// summary text keep the defaults of TReportData.
TReportData ReportDefinition(TReportKind kind)
{
    TReportData d;
    d.Kind = kind;
    switch (kind) {
    case TReportKind::Description:
        d.FormName = QStringLiteral("FormReportDescription");
        d.TitleCaption = QStringLiteral(" Beschreibung der Dia-Show ");
        break;
    case TReportKind::Magazines:
        d.FormName = QStringLiteral("FormReportMagazines");
        d.TitleCaption = QStringLiteral(" Magazine ");
        // Nine columns, in the order in which MagazineReportRows delivers its cells.
        d.Columns = {Centred("Mag.-Nr."),    Centred("Archiv-Nr."),  Centred("Magazin-Typ"),
                     LeftStretch("Kommentar"), Centred("Dias"),       Centred("Belegt"),
                     Centred("Querformate"), Centred("Hochformate"), Centred("Quadratformate")};
        d.SummaryText = QStringLiteral("Zahl der Magazine: ");
        break;
    case TReportKind::Slides:
        d.FormName = QStringLiteral("FormReportSlides");
        d.TitleCaption = QStringLiteral("Dias ");
        // Here "Dia-Nr." heads the field SlideNo, whereas in the timeline reports SlideNo stands
        // under "Dia-Fach-Nr." and "Dia-Nr." heads SlideNoAbs.
        d.Columns = {Centred("Mag.-Nr."),   Centred("Dia-Nr."),       Centred("Belegt"),
                     Centred("Benutzt"),    Centred("Dia-Format"),    LeftStretch("Kommentar"),
                     LeftStretch("Bild-Datei")};
        d.SummaryText = QStringLiteral("Zahl der Dias: ");
        break;
    case TReportKind::Timeline:
        d.FormName = QStringLiteral("FormReportTimeline");
        d.TitleCaption = QStringLiteral(" Timeline ");
        // Fourteen columns for the fourteen cells of TimelineReportRows. Captions with umlauts
        // have to pass through fromUtf8, which Centred and LeftStretch do themselves.
        d.Columns = {Centred("Prog.-Nr."),   Centred("Mag.-Nr."),    Centred("Dia-Fach-Nr."),
                     Centred("Dia-Nr."),     Centred("Helligkeit"),  Centred("Dia-Format"),
                     Centred("Überbl.zeit"), Centred("Standzeit"),   Centred("Sonderfkt."),
                     LeftStretch("Kommentar"), LeftStretch("Audio-Datei"),
                     {QStringLiteral("Audio-Funktion"), false, true},
                     {QStringLiteral("E-/A-Zeit"), false, true},
                     {QString::fromUtf8("Lautstärke"), false, true}};
        d.SummaryText = QStringLiteral("Zahl der Programm-Schritte: ");
        break;
    case TReportKind::TimelineAbstract:
        d.FormName = QStringLiteral("FormReportTimelineAbstract");
        d.TitleCaption = QStringLiteral(" Timeline - Zusammenfassung (Magazin- und Dia-Nummern) ");
        break;
    case TReportKind::FirstSlides:
        d.FormName = QStringLiteral("FormReportFirstSlides");
        d.TitleCaption = QStringLiteral("Start-Dias aller Magazine");
        d.Columns = {Centred("Prog.-Nr."), Centred("Mag.-Nr."), Centred("Dia-Fach-Nr."), Centred("Dia-Nr."),
                     {QStringLiteral("Kommentar"), true, false}};
        d.SummaryText = QStringLiteral("Zahl der Magazine: ");
        break;
    case TReportKind::Info:
        d.FormName = QStringLiteral("FormReportInfo");
        d.TitleCaption = QStringLiteral(" Dia-Show-Info ");
        break;
    }
    return d;
}

std::vector<QStringList> MagazineReportRows(TShowTables& tables)
{
    return ReadRows(tables.TableMagazineHidden, [](TRowReader& t, int r) {
        return QStringList{t.Number(r, "MagNo"),         t.Number(r, "MagNoArch"),
                           ReportMagTypeText(t.Text(r, "MagType")), t.Text(r, "MagComment"),
                           t.Number(r, "SlideCount"),    t.Number(r, "OccupiedCount"),
                           t.Number(r, "LandscapeCount"), t.Number(r, "PortraitCount"),
                           t.Number(r, "QuadraticCount")};
    });
}

std::vector<QStringList> SlideReportRows(TShowTables& tables)
{
    return ReadRows(tables.TableSlideHidden, [](TRowReader& t, int r) {
        return QStringList{t.Number(r, "MagNo"),   t.Number(r, "SlideNo"),
                           Mark(t, r, "Occupied"), Mark(t, r, "Used"),
                           ReportSlideFormatText(t.Text(r, "SlideFormat")),
                           t.Text(r, "SlideComment"), t.Text(r, "PictureFileName")};
    });
}

std::vector<QStringList> TimelineReportRows(TShowTables& tables)
{
    return ReadRows(tables.TableTimelineHidden, [](TRowReader& t, int r) {
        // Seventeen fields become fourteen cells, because MechFunction, LightFunction,
        // SpecialTimer and Counter are merged into the one cell under "Sonderfkt.". Brightness,
        // times and volume go through Pattern, so a step without audio values still prints zeros
        // there.
        return QStringList{t.Number(r, "ProgNo"),
                           t.Number(r, "MagNo"),
                           t.Number(r, "SlideNo"),
                           t.Number(r, "SlideNoAbs"),
                           t.Pattern(r, "Brightness", "### %"),
                           ReportSlideFormatText(t.Text(r, "SlideFormat")),
                           t.Pattern(r, "Dissolve", "#0.0 s"),
                           t.Pattern(r, "Timer", "##0.0 s"),
                           ReportSpecialFunctionText(t.Text(r, "MechFunction"), t.Text(r, "LightFunction"),
                                                     t.Text(r, "SpecialTimer"), t.Text(r, "Counter")),
                           t.Text(r, "SlideComment"),
                           t.Text(r, "AudioFileName"),
                           ReportAudioFunctionText(t.Text(r, "AudioFunction")),
                           t.Pattern(r, "AudioDissolve", "#0.0 s"),
                           t.Pattern(r, "AudioVolume", "### %")};
    });
}

std::vector<QStringList> FirstSlidesReportRows(TShowTables& tables)
{
    // Reads TableTimeline itself, not the hidden table the full timeline report uses, and picks no
    // rows of its own. The view must already be narrowed to the start slides when this is called;
    // otherwise every step it shows is listed.
    return ReadRows(tables.TableTimeline, [](TRowReader& t, int r) {
        return QStringList{t.Number(r, "ProgNo"), t.Number(r, "MagNo"), t.Number(r, "SlideNo"),
                           t.Number(r, "SlideNoAbs"), t.Text(r, "SlideComment")};
    });
}
