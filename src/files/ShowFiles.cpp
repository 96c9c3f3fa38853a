// The inner container on disk: probe, split and join of the current document.

#include "files/ShowFiles.h"

#include "app/MessageDlg.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

void SetModificationTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    if (time.isValid() && file.open(QIODevice::ReadWrite))
        file.setFileTime(time, QFileDevice::FileModificationTime);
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
        // The unconverted document stays beside the converted one.
        const QString copy = State.DocumentFileName() + QStringLiteral(".dbe");
        QFile::remove(copy);
        if (QFile::copy(State.DocumentFileName(), copy))
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    return HasLegacyTables || HasTableFiles;
}

bool TShowFiles::FileSplit(QString* failure)
{
    if (!FileCheck(failure)) {
        Report(NotAShowText(State.DocumentFileName()), failure);
        return false;
    }
    SetPartFileNames(!HasTableFiles);
    const QString parts[] = {DescriptionFileName, MagazineTableFileName, SlideTableFileName, TimelineTableFileName};
    for (const QString& part : parts)
        QFile::remove(part);

    bool result = false;
    {
        QFile container(State.DocumentFileName());
        QFile files[4] = {QFile(parts[0]), QFile(parts[1]), QFile(parts[2]), QFile(parts[3])};
        bool opened = container.open(QIODevice::ReadOnly);
        for (QFile& f : files)
            opened = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && opened;
        if (!opened) {
            Report(CannotOpenText(State.DocumentFileName()), failure);
        } else {
            const QByteArray head = container.read(ContainerHeaderSize);
            const TContainerHeader header = ReadContainerHeader(head);
            result = head.size() == ContainerHeaderSize && header.Complete && !header.Negative;
            for (int i = 0; i < ContainerPartCount; ++i)
                result = CopyBytes(container, files[i], header.Lengths[i]) == header.Lengths[i] && result;
            // A header that is not four lengths, or parts the file does not hold in full: the
            // container is damaged, and the user learns it here rather than from a table later.
            if (!result)
                Report(NotAShowText(State.DocumentFileName()), failure);
        }
        const QDateTime time = QFileInfo(container).lastModified();
        container.close();
        for (QFile& f : files)
            f.close();
        for (const QString& part : parts)
            if (QFileInfo::exists(part))
                SetModificationTime(part, time);
    }

    if (HasLegacyTables) {
        ConvertTables();
        QFile::remove(MagazineTableFileName);
        QFile::remove(SlideTableFileName);
        QFile::remove(TimelineTableFileName);
        SetPartFileNames(false);
        HasLegacyTables = false;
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
    {
        QSaveFile container(State.DocumentFileName());
        QFile files[4] = {QFile(parts[0]), QFile(parts[1]), QFile(parts[2]), QFile(parts[3])};
        bool opened = container.open(QIODevice::WriteOnly);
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
        }
        result = result && container.commit();
        if (!result)
            container.cancelWriting();
    }
    if (!result) {
        MessageDlgEx(QStringLiteral("Die Datei \"") + State.DocumentFileName() +
                         QStringLiteral("\" konnte nicht weggeschrieben werden!"),
                     mtError, mbOK);
        return false;
    }
    SetModificationTime(State.DocumentFileName(), QFileInfo(DescriptionFileName).lastModified());
    if (deleteParts)
        for (const QString& part : parts)
            QFile::remove(part);
    return true;
}
