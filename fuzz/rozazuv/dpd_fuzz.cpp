// Fuzzes the RozAzuv program file reader: the header and every step line of any input are read
// under both projector types; each line kept is at most the reader's length and holds no NUL,
// every field lies within what its columns can hold, the counts of the first pass agree with the
// lines, and a step line written from the fields read reads back to the same fields. Some inputs
// are then imported as a show in a session without windows (every message answered, the save
// cancelled): the import ends with its setting "UseUndoRedo" back and a timeline whose steps
// are numbered upwards and lie in existing magazines.

#include "app/MessageDlg.h"
#include "files/RozAzuvExchange.h"
#include "files/RozAzuvFile.h"
#include "files/ShowSession.h"
#include "files/TableFileFormat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, int n, const QByteArray& line = QByteArray())
{
    std::fprintf(stderr, "line %d: %s [%s]\n", n, what, line.toHex(' ').constData());
    std::abort();
}

std::vector<QByteArray> Lines(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TRozAzuvReader reader(buffer);
    std::vector<QByteArray> lines;
    QByteArray line;
    while (reader.ReadLine(line)) {
        if (line.size() > MaxRozAzuvLineChars || line.contains('\0'))
            Fail("line too long or with a NUL", int(lines.size()) + 1, line);
        lines.push_back(line);
    }
    // No line is ever more than the input's line breaks allow.
    if (qsizetype(lines.size()) > bytes.count('\n') + 1)
        Fail("more lines than line ends", int(lines.size()));
    return lines;
}

void CheckStep(const QByteArray& bytes, int n, int type)
{
    TProgLine line;
    line.Buffer = bytes;
    const TRozAzuvLayout layout = ParseRozAzuvStepLine(line, type);
    const int timerLimit = layout == TRozAzuvLayout::C ? 9990 : 9999;
    if (line.ProgNo < 0 || line.ProgNo > 999 || line.SlideNoAbs < 0 || line.SlideNoAbs > 999 || line.Dissolve < 0 ||
        line.Dissolve > 999 || line.Timer < 0 || line.Timer > timerLimit || line.SpecialFunctionCode < 0 ||
        line.SpecialFunctionCode > 999)
        Fail("field out of its columns", n, bytes);
    if (line.SlideComment.size() > bytes.size())
        Fail("comment longer than its line", n, bytes);
    (void)RozAzuvCommentText(line.SlideComment, layout);

    // Written back from what was read (the writer's layouts only), the line reads the same.
    if (layout == TRozAzuvLayout::B || line.Dissolve > 250 || line.Timer > 6000)
        return;
    TRozAzuvStep step;
    step.ProgNo = line.ProgNo;
    step.SlideNoAbs = line.SlideNoAbs;
    step.Dissolve = line.Dissolve / 10.0;
    step.Timer = line.Timer / 10.0;
    step.SlideFormat = line.SlideFormat == 'Q' ? 0 : 1;
    step.SpecialFunctionCode = line.SpecialFunctionCode;
    QByteArray written = RozAzuvStepLine(step, type);
    written.chop(2);
    TProgLine again;
    again.Buffer = written;
    if (ParseRozAzuvStepLine(again, type) != layout)
        Fail("written line of another layout", n, written);
    const bool nullRow = line.SlideNoAbs == 0;
    if (again.ProgNo != line.ProgNo || again.SlideNoAbs != line.SlideNoAbs || again.Dissolve != line.Dissolve ||
        again.Timer != (nullRow ? 0 : line.Timer) || again.SpecialFunctionCode != (nullRow ? 0 : line.SpecialFunctionCode))
        Fail("written line reads back differently", n, written);
    if (layout == TRozAzuvLayout::C && again.SlideFormat != (line.SlideFormat == 'Q' ? 'Q' : 'H'))
        Fail("format letter lost", n, written);
}

// One session for all inputs, in a folder of its own; projector type 0 and 2 in turn.
struct TImportRig {
    TImportRig() : Database(QStringLiteral("DPDFUZZ")), Session(Settings, &Database)
    {
        InstallTableFileFormat();
        SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return MessageDlgEscapeResult(r.Buttons); });
        QDir().mkpath(Dir.path() + "/Journal");
        QDir().mkpath(Dir.path() + "/DiaShows/RozAzuv");
        Session.ShowFiles.JournalDir = Dir.path() + "/Journal/";
        Session.Documents.SlideShowsDir = Dir.path() + "/DiaShows/";
        Session.ShowTables.StartTables();
        Exchange.View.Set(&View);
    }
    struct TView : TRozAzuvView {
        QString ImportDialog(const QString&) override { return Path; }
        QString Path;
    };
    QTemporaryDir Dir;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TRozAzuvExchange Exchange{Session};
    TView View;
};

void Import(const QByteArray& bytes, int projectorType)
{
    static TImportRig rig;
    rig.Settings.ProjectorType = TProjectorType(projectorType);
    rig.Settings.SetProjectorLimits(rig.Settings.ProjectorType);
    rig.View.Path = rig.Dir.path() + "/DiaShows/RozAzuv/input.dpd";
    QFile file(rig.View.Path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail("input not written", 0);
    file.close();
    rig.Settings.UseUndoRedo = true;
    rig.Exchange.FileImportRozAzuvFileExecute();
    if (!rig.Settings.UseUndoRedo)
        Fail("undo left off", 0);
    TShowTables& t = rig.Session.ShowTables;
    const int magazines = t.TableMagazineHidden.Active() ? t.TableMagazineHidden.RecordCount() : 0;
    if (t.TableTimelineHidden.Active()) {
        int last = 0;
        TSQLMemTable& h = t.TableTimelineHidden;
        for (h.First(); !h.Eof(); h.Next()) {
            const int progNo = h.FieldByName("ProgNo").AsInteger();
            const int magNo = h.FieldByName("MagNo").AsInteger();
            if (progNo <= last)
                Fail("program numbers not upwards", progNo);
            if (magNo < 1 || (magNo > magazines && magazines > 0))
                Fail("step in a magazine that does not exist", progNo);
            last = progNo;
        }
    }
    // The show goes without a question: its changes are dropped.
    rig.Session.State.SetDocumentModified(false);
    if (rig.Session.State.DocumentOpen())
        rig.Session.Documents.FileCloseExecute(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<QByteArray> lines = Lines(bytes);

    QByteArray header[5];
    for (size_t i = 0; i < 5 && i < lines.size(); ++i)
        header[i] = lines[i];
    const TRozAzuvHeader h = ParseRozAzuvHeader(header);
    if (!h.Notes.endsWith(QStringLiteral("\r\n")))
        Fail("notes without their line end", 2);
    for (size_t i = 5; i < lines.size(); ++i)
        for (int type : {0, 2})
            CheckStep(lines[i], int(i) + 1, type);

    // The first pass over the same step lines.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TRozAzuvReader reader(buffer);
    QByteArray skipped;
    for (int i = 0; i < 5; ++i)
        reader.ReadLine(skipped);
    const TRozAzuvCounts counts = CountRozAzuvSteps(reader);
    const int stepLines = lines.size() > 5 ? int(lines.size()) - 5 : 0;
    if (counts.StepCount < 0 || counts.StepCount > stepLines + 1 || counts.MagazineEnds > stepLines + 1 ||
        counts.LargestSlideNo > 999 || counts.LargestFirstMagazineSlideNo > std::min(counts.LargestSlideNo, 100))
        Fail("counts beyond the lines", stepLines);
    if (counts.ClosingNullRow && (counts.StepCount < 2 || counts.MagazineEnds < 1))
        Fail("closing null row without steps", stepLines);

    // A whole import is slow (files, tables, the check): one input in four goes that far, the
    // first byte choosing it and the projector type.
    const int choice = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]) % 8;
    if (choice == 0 || choice == 4)
        Import(bytes, choice == 0 ? 0 : 2);
    return 0;
}
