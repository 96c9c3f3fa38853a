// Import of the oldest show layout: three Paradox tables become the show's table files.

#include "files/ShowFiles.h"

#include "app/MessageDlg.h"
#include "files/ParadoxTable.h"

namespace {

// Loads three old Paradox tables fully into memory, then refills the show's hidden tables row by
// row and saves the result as three table files. The small helpers turn an invalid QVariant, which
// a missing column or an empty field yields, into 0, 0.0, false or empty text, so the fill loops
// need few checks of their own. Type and function names pass through TCodeLists and are stored as
// numeric codes in text form. A read error leaves the show's tables untouched, while an
// EDatabaseError during the fill empties them again, and both end in a message and false.
int IntOf(const QVariant& v) { return v.isValid() ? v.toInt() : 0; }
double FloatOf(const QVariant& v) { return v.isValid() ? v.toDouble() : 0.0; }
bool BoolOf(const QVariant& v) { return v.isValid() && v.toBool(); }
QString TextOf(const QVariant& v) { return v.isValid() ? v.toString() : QString(); }
QString Code(int code) { return QString::number(code); }

void SetField(TSQLMemTable& table, const char* field, const QVariant& value)
{
    table.FieldByName(QString::fromLatin1(field)).SetValue(value);
}

} // namespace

bool TShowFiles::ConvertTables()
{
    QString error;
    // Each read runs only if the one before succeeded, so error keeps the reason of the first
    // failure. It also means that a filled steps proves magazines and slides are filled, which the
    // loops below rely on when they dereference them.
    const auto magazines = ReadParadoxTable(MagazineTableFileName, &error);
    const auto slides = magazines ? ReadParadoxTable(SlideTableFileName, &error) : std::nullopt;
    const auto steps = slides ? ReadParadoxTable(TimelineTableFileName, &error) : std::nullopt;
    if (!steps) {
        MessageDlgEx(QStringLiteral("Die Datei \"") + State.DocumentFileName() +
                         QStringLiteral("\" konnte nicht konvertiert werden!\n\n") + error,
                     mtError, mbOK);
        return false;
    }

    // The present contents go only now, when all three sources are in memory.
    Tables.EmptyTables();
    Tables.OpenTables();
    QString failure;
    {
        // The enclosing block ends this bracket before the tables are emptied after a failure or
        // closed for saving.
        TTableHandlerBracket bracket(Tables, nullptr, true);
        try {
            // Declared inside the try, so the pause has ended before the catch block or
            // FinishTables runs.
            THiddenRefreshPause pause(Tables, nullptr);
            TSQLMemTable& m = Tables.TableMagazineHidden;
            for (const QVariantMap& row : magazines->Rows) {
                m.Append();
                SetField(m, "MagNo", IntOf(row.value("MagNo")));
                // Only a positive number is written; an empty, zero or negative one leaves the
                // field as Append set it up.
                if (IntOf(row.value("MagNoArch")) > 0)
                    SetField(m, "MagNoArch", IntOf(row.value("MagNoArch")));
                SetField(m, "MagType", Code(TCodeLists::MagTypeNameToCode(TextOf(row.value("MagType")))));
                SetField(m, "MagComment", TextOf(row.value("MagComment")));
                m.Post();
            }
            TSQLMemTable& s = Tables.TableSlideHidden;
            for (const QVariantMap& row : slides->Rows) {
                s.Append();
                SetField(s, "MagNo", IntOf(row.value("MagNo")));
                SetField(s, "SlideNo", IntOf(row.value("SlideNo")));
                SetField(s, "Occupied", BoolOf(row.value("Occupied")));
                SetField(s, "Used", BoolOf(row.value("Used")));
                SetField(s, "SlideFormat", Code(TCodeLists::SlideFormatNameToCode(TextOf(row.value("SlideFormat")))));
                SetField(s, "SlideComment", TextOf(row.value("SlideComment")));
                s.Post();
            }
            TSQLMemTable& t = Tables.TableTimelineHidden;
            for (const QVariantMap& row : steps->Rows) {
                t.Append();
                SetField(t, "ProgNo", IntOf(row.value("ProgNo")));
                SetField(t, "MagNo", IntOf(row.value("MagNo")));
                SetField(t, "SlideNo", IntOf(row.value("SlideNo")));
                SetField(t, "Brightness", IntOf(row.value("Brightness")));
                // Taken from the current settings, not from the row, so every imported step gets
                // the same value.
                SetField(t, "PositionMarker", Tables.Settings.PositionMarker);
                SetField(t, "SlideFormat", Code(TCodeLists::SlideFormatNameToCode(TextOf(row.value("SlideFormat")))));
                SetField(t, "MechFunction", Code(TCodeLists::MechFunctionNameToCode(TextOf(row.value("MechFunction")))));
                SetField(t, "LightFunction", Code(TCodeLists::LightFunctionNameToCode(TextOf(row.value("LightFunction")))));
                SetField(t, "Cut", BoolOf(row.value("Cut")));
                SetField(t, "Dissolve", FloatOf(row.value("Dissolve")));
                SetField(t, "Timer", FloatOf(row.value("Timer")));
                SetField(t, "Pause", BoolOf(row.value("ManualTimer")));
                // Validity is tested here, not the value: a stored 0 is written as 0, while an
                // empty field stays unset. The same holds for Counter.
                if (row.value("Timer_2").isValid())
                    SetField(t, "SpecialTimer", IntOf(row.value("Timer_2")));
                if (row.value("Counter").isValid())
                    SetField(t, "Counter", IntOf(row.value("Counter")));
                SetField(t, "SlideComment", TextOf(row.value("SlideComment")));
                // The rows supply no audio values, so both sets of audio fields get fixed starting
                // values. The suffix picks the set: "AudioVolume" in the first pass,
                // "AudioVolume_1" in the second.
                for (const char* suffix : {"", "_1"}) {
                    auto name = [suffix](const char* base) -> QString { return QString::fromLatin1(base) + QString::fromLatin1(suffix); };
                    for (const char* empty : {"AudioFileName", "AudioAliasName", "AudioStartPos", "AudioStopPos",
                                              "AudioTrackLength", "AudioSyncPoint"})
                        t.FieldByName(name(empty)).SetValue(QVariant());
                    t.FieldByName(name("AudioFunction")).SetValue(Code(0));
                    t.FieldByName(name("AudioDissolve")).SetValue(0.0);
                    t.FieldByName(name("AudioVolume")).SetValue(100);
                    t.FieldByName(name("AudioTrackLevel")).SetValue(0.0);
                    t.FieldByName(name("AudioLooping")).SetValue(false);
                }
                t.Post();
            }
        } catch (const EDatabaseError& e) {
            // A value the show's fields cannot hold (a number out of range): nothing is written.
            failure = e.Message;
            // The row that failed was appended but not posted, so its table is still in insert
            // state and has to leave it.
            for (TSQLMemTable* t : {&Tables.TableMagazineHidden, &Tables.TableSlideHidden, &Tables.TableTimelineHidden})
                if (t->State() == dsInsert || t->State() == dsEdit)
                    t->Cancel();
        }
        // Runs only after a complete fill, and still within the bracket.
        if (failure.isEmpty())
            FinishTables();
    }
    if (!failure.isEmpty()) {
        // Rows posted before the failure are still there: if the third slide fails, all magazines
        // and two slides are already in. Emptying keeps a half-imported show from remaining.
        Tables.EmptyTables();
        Tables.OpenTables();
        MessageDlgEx(QStringLiteral("Die Datei \"") + State.DocumentFileName() +
                         QStringLiteral("\" konnte nicht konvertiert werden!\n\n") + failure,
                     mtError, mbOK);
        return false;
    }
    View->BusyCursor(true);
    Tables.CloseTables();
    const QString base = PathUpToLastDot(State.DocumentFileName());
    bool ok = SaveTableFile(0, &Tables.TableMagazine, true, base + QStringLiteral("mg.tbl"));
    // The call stands before "&& ok", so a failed save does not stop the later ones. If the
    // magazine file fails, slides and timeline are still written and the result stays false.
    ok = SaveTableFile(1, &Tables.TableSlide, true, base + QStringLiteral("sl.tbl")) && ok;
    ok = SaveTableFile(2, &Tables.TableTimeline, true, base + QStringLiteral("tl.tbl")) && ok;
    View->BusyCursor(false);
    MessageDlgEx(QStringLiteral("Die geöffnete Datei enthält DBE-Tabellen;\ndiese wurden in SQLMem-Tabellen "
                                "konvertiert!\nEine Kopie der Original-Datei mit der zusätzlichen\n"
                                "Datei-Erweiterung 'dbe' wurde erzeugt!"),
                 mtInformation, mbOK);
    // Reopened whether or not the saves succeeded, since the tables were closed for them.
    Tables.OpenTables();
    return ok;
}
