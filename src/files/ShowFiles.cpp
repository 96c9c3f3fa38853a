// The inner container on disk: probe, split and join of the current document.

#include "files/ShowFiles.h"

#include "app/FileWrite.h"
#include "app/MessageDlg.h"
#include "files/FileCopy.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <memory>
#include <sys/stat.h>

namespace {

// Copies exactly length bytes (fewer when the source ends early); returns the bytes moved.
qint64 CopyBytes(QIODevice& from, QIODevice& to, qint64 length)
{
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 moved = 0;
    while (moved < length) {
        const qint64 n = from.read(buffer.data(), std::min<qint64>(buffer.size(), length - moved));
        if (n <= 0)
            break;
        if (to.write(buffer.constData(), n) != n)
            break;
        moved += n;
    }
    return moved;
}

// Gives a file being written its time of change before it takes its name, so that what a record
// of the action notes about it then stays true.
void SetModificationTime(TReplacingFile& file, const QDateTime& time)
{
    if (!time.isValid() || file.Descriptor() < 0)
        return;
    const qint64 ms = time.toMSecsSinceEpoch();
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    ::futimens(file.Descriptor(), times);
}

// Shows a message, or keeps the first one for the caller when it asked for it.
void Report(const QString& text, QString* failure)
{
    if (!failure)
        MessageDlgEx(text, mtError, mbOK);
    else if (failure->isEmpty())
        *failure = text;
}

} // namespace

QString TShowFiles::CannotOpenText(const QString& path)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" konnte nicht geöffnet werden!");
}

QString TShowFiles::NotAShowText(const QString& path)
{
    return QStringLiteral("Die Datei \"") + path + QStringLiteral("\" ist keine gültige *.cvl-Datei!");
}

TShowFiles::TShowFiles(TShowTables& tables, TDocumentState& state)
    : Tables(tables), State(state)
{
}

void TShowFiles::SetPartFileNames(bool legacy)
{
    const TPartFileNames names = PartFileNames(State.DocumentFileName(), legacy);
    DescriptionFileName = names.Description;
    MagazineTableFileName = names.Magazine;
    SlideTableFileName = names.Slide;
    TimelineTableFileName = names.Timeline;
}

void TShowFiles::ClearPartFileNames()
{
    DescriptionFileName.clear();
    MagazineTableFileName.clear();
    SlideTableFileName.clear();
    TimelineTableFileName.clear();
}

bool TShowFiles::FileCheck(QString* failure)
{
    QFile file(State.DocumentFileName());
    if (!file.open(QIODevice::ReadOnly)) {
        Report(CannotOpenText(State.DocumentFileName()), failure);
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    const TContainerProbe probe = ProbeContainer(bytes);
    HasLegacyTables = probe.HasLegacyTables;
    HasTableFiles = probe.HasTableFiles;
    TableVersion = probe.TableVersion;

    if (HasLegacyTables) {
        // The unconverted document stays beside the converted one; without it no conversion.
        const QString copy = State.DocumentFileName() + QStringLiteral(".dbe");
        int error = 0;
        if (!CopyFileReplacing(State.DocumentFileName(), copy, {}, &error)) {
            Report(CopyFailedText(State.DocumentFileName(), copy, error), failure);
            return false;
        }
    }
    return HasLegacyTables || HasTableFiles;
}

bool TShowFiles::FileSplit(QString* failure)
{
    if (!FileCheck(failure)) {
        // A legacy document whose copy could not be made has said why.
        if (!HasLegacyTables)
            Report(NotAShowText(State.DocumentFileName()), failure);
        return false;
    }
    SetPartFileNames(!HasTableFiles);
    const QString parts[] = {DescriptionFileName, MagazineTableFileName, SlideTableFileName, TimelineTableFileName};
    for (const QString& part : parts)
        QFile::remove(part);

    bool result = false;
    bool written = true;  // no part file was refused by the disk
    {
        QFile container(State.DocumentFileName());
        // Each part is written whole or not at all: a full disk leaves no cut part behind. The
        // parts are cut from a container that stays on the disk and need not wait for it.
        std::array<std::unique_ptr<TReplacingFile>, ContainerPartCount> files;
        bool opened = container.open(QIODevice::ReadOnly);
        for (int i = 0; i < ContainerPartCount; ++i) {
            files[size_t(i)] = std::make_unique<TReplacingFile>(parts[i], TFlush::Later);
            opened = files[size_t(i)]->Open() && opened;
        }
        if (!opened) {
            const auto refused = std::find_if(files.begin(), files.end(), [](const auto& f) { return f->Error() != 0; });
            Report(refused != files.end() ? FileWriteFailedText((*refused)->FileName(), (*refused)->Error())
                                          : CannotOpenText(State.DocumentFileName()),
                   failure);
            written = refused == files.end();
        } else {
            const QDateTime time = QFileInfo(container).lastModified();
            const QByteArray head = container.read(ContainerHeaderSize);
            const TContainerHeader header = ReadContainerHeader(head);
            result = head.size() == ContainerHeaderSize && header.Complete && !header.Negative;
            for (int i = 0; i < ContainerPartCount; ++i) {
                TReplacingFile& part = *files[size_t(i)];
                const bool copied = CopyBytes(container, part, header.Lengths[i]) == header.Lengths[i];
                // The parts take the container's date.
                SetModificationTime(part, time);
                if (part.Error() != 0 || !part.Commit()) {
                    Report(FileWriteFailedText(part.FileName(), part.Error()), failure);
                    written = false;
                    break;
                }
                result = copied && result;
            }
            // A header that is not four lengths, or parts the file does not hold in full: the
            // container is damaged, and the user learns it here rather than from a table later.
            if (!result && written)
                Report(NotAShowText(State.DocumentFileName()), failure);
            result = result && written;
        }
        container.close();
    }

    if (HasLegacyTables && written) {
        const bool converted = ConvertTables();
        QFile::remove(MagazineTableFileName);
        QFile::remove(SlideTableFileName);
        QFile::remove(TimelineTableFileName);
        SetPartFileNames(false);
        HasLegacyTables = false;
        // The conversion has said why it failed; without its tables the opening cannot go on.
        result = result && converted;
        if (converted)
            CreateMediaDirs(State.DocumentFileName());
    }
    return result;
}

bool TShowFiles::FileJoin(bool deleteParts)
{
    SetPartFileNames(false);
    const QString parts[] = {DescriptionFileName, MagazineTableFileName, SlideTableFileName, TimelineTableFileName};
    for (const QString& part : parts)
        if (!QFileInfo(part).isFile()) {
            MessageDlgEx(QStringLiteral("Eine oder mehrere der Einzel-Dateien existieren nicht (mehr)!\n"
                                        "Die Dateien können deshalb nicht zusammengeführt werden."),
                         mtError, mbOK);
            State.SetDocumentFileName(QString());
            ClearPartFileNames();
            return false;
        }

    // The new container is written beside the old one and replaces it only when complete.
    bool result = false;
    int error = 0;
    {
        TReplacingFile container(State.DocumentFileName());
        QFile files[4] = {QFile(parts[0]), QFile(parts[1]), QFile(parts[2]), QFile(parts[3])};
        bool opened = container.Open();
        for (QFile& f : files)
            opened = f.open(QIODevice::ReadOnly) && opened;
        if (opened) {
            TContainerLengths lengths{};
            for (int i = 0; i < ContainerPartCount; ++i)
                lengths[i] = files[i].size();
            const QByteArray header = FormatContainerHeader(lengths);
            result = container.write(header) == header.size();
            for (int i = 0; i < ContainerPartCount && result; ++i)
                result = CopyBytes(files[i], container, lengths[i]) == lengths[i];
            // The container takes the description part's date.
            SetModificationTime(container, QFileInfo(DescriptionFileName).lastModified());
        }
        result = result && container.Commit();
        error = container.Error();
    }
    if (!result) {
        MessageDlgEx(FileWriteFailedText(State.DocumentFileName(), error), mtError, mbOK);
        return false;
    }
    if (deleteParts)
        for (const QString& part : parts)
            QFile::remove(part);
    return true;
}

bool TShowFiles::LoadContainerTables(QByteArray* description, bool* whole, QString* failure)
{
    *whole = false;
    QFile file(State.DocumentFileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const TContainerHeader header = ReadContainerHeader(bytes.left(ContainerHeaderSize));
    if (bytes.size() < ContainerHeaderSize || !header.Complete || header.Negative)
        return false;
    qint64 total = ContainerHeaderSize;
    for (const qint64 length : header.Lengths)
        total += length;
    const TContainerProbe probe = ProbeContainer(bytes);
    if (total > bytes.size() || !probe.HasTableFiles || probe.HasLegacyTables)
        return false;
    *whole = true;
    qint64 at = ContainerHeaderSize;
    std::array<QByteArray, ContainerPartCount> parts;
    for (int i = 0; i < ContainerPartCount; ++i) {
        parts[size_t(i)] = bytes.mid(at, header.Lengths[size_t(i)]);
        at += header.Lengths[size_t(i)];
    }
    *description = parts[0];
    const TPartFileNames names = PartFileNames(State.DocumentFileName());
    const QString partNames[] = {names.Magazine, names.Slide, names.Timeline};
    for (int kind = 0; kind < 3; ++kind) {
        QBuffer buffer(&parts[size_t(kind + 1)]);
        buffer.open(QIODevice::ReadOnly);
        if (!LoadTable(kind, nullptr, &buffer, partNames[kind], failure))
            return false;
    }
    return true;
}
