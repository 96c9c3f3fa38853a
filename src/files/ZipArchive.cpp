#include "files/ZipArchive.h"

#include "app/FileWrite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

quint32 U16(const QByteArray& b, qint64 at) { return quint8(b[at]) | quint32(quint8(b[at + 1])) << 8; }
quint32 U32(const QByteArray& b, qint64 at) { return U16(b, at) | U16(b, at + 2) << 16; }
quint64 U64(const QByteArray& b, qint64 at) { return quint64(U32(b, at)) | quint64(U32(b, at + 4)) << 32; }

QByteArray ReadAt(QIODevice& file, qint64 at, qint64 length)
{
    if (at < 0 || length < 0 || at > file.size() || !file.seek(at))
        return {};
    return file.read(length);
}

bool SignatureAt(QIODevice& file, qint64 at, const char* signature)
{
    return ReadAt(file, at, 4) == QByteArray(signature, 4);
}

struct TZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipCloser>;

QString ZipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

std::optional<std::vector<TZipEntry>> ListOpen(zip_t* z, QString* error)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    if (n < 0) {
        if (error)
            *error = QString::fromUtf8(zip_strerror(z));
        return std::nullopt;
    }
    std::vector<TZipEntry> entries;
    entries.reserve(size_t(std::min<zip_int64_t>(n, 100000)));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            if (error)
                *error = QString::fromUtf8(zip_strerror(z));
            return std::nullopt;
        }
        TZipEntry e;
        e.Index = i;
        e.Name = QString::fromUtf8(st.name);
        e.NameAsStored = !e.Name.contains(u'\\');
        e.Name.replace(u'\\', u'/');
        e.Size = (st.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX))) : 0;
        e.MTime = (st.valid & ZIP_STAT_MTIME) ? qint64(st.mtime) : 0;
        e.IsDir = e.Name.endsWith(u'/');
        e.HasCrc = (st.valid & ZIP_STAT_CRC) != 0;
        e.Crc = e.HasCrc ? quint32(st.crc) : 0;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX)
            e.IsSymlink = S_ISLNK(attributes >> 16);
        entries.push_back(std::move(e));
    }
    return entries;
}

// Whether deflate shrinks a file by at least 1 %, judged from up to three samples of 64 kB (its
// start, middle and end). Pictures and audio are compressed already: deflating them at level 9
// costs more time than writing them (twice zip's on a show of JPEG and MP3 files) and saves
// nothing, so they are stored, as zip stores what deflate cannot shrink.
bool Compressible(const QString& fileName)
{
    constexpr qint64 Sample = 64 * 1024;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;  // the add reports what is wrong with it
    const qint64 size = file.size();
    if (size <= 3 * Sample)
        return true;  // small: deflating costs nothing worth saving
    uLong read = 0, packed = 0;
    QByteArray out(int(compressBound(uLong(Sample))), Qt::Uninitialized);
    for (const qint64 at : {qint64(0), (size - Sample) / 2, size - Sample}) {
        if (!file.seek(at))
            return true;
        const QByteArray in = file.read(Sample);
        uLongf length = uLongf(out.size());
        if (in.isEmpty() || compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                                      reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()), 1) != Z_OK)
            return true;
        read += uLong(in.size());
        packed += length;
    }
    return packed < read - read / 100;
}

// Stored, not deflated: the store suffixes' kinds, and files deflate cannot shrink.
bool StoreUncompressed(const QString& fileName)
{
    static const QSet<QString> suffixes = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh", "arj", "taz",
                                           "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar"};
    return suffixes.contains(QFileInfo(fileName).suffix().toLower()) || !Compressible(fileName);
}

// Progress by the bytes a pack or an extraction reads: the files added, the entries an update
// copies as they lie, the entries extracted. Told at each whole percent and, between two, at
// least every tenth of a second of work, so that a window showing it paints and takes its
// clicks while one long file is packed. (libzip tells its progress by the bytes it writes: a
// file that deflates to a tenth moved the bar a tenth of its way, and only at its end.)
class TByteProgress {
public:
    TByteProgress(const TZipProgress& progress, qint64 total) : progress_(progress), total_(std::max<qint64>(total, 1)) {}
    void Read(qint64 bytes)
    {
        done_ += bytes;
        Tell(false);
    }
    void Start() { Tell(true); }
    void Finish()
    {
        done_ = total_;
        Tell(true);
    }

private:
    void Tell(bool always)
    {
        if (!progress_)
            return;
        const int percent = int(std::min(done_, total_) * 100 / total_);
        const auto now = std::chrono::steady_clock::now();
        if (!always && percent == told_ && now - toldAt_ < std::chrono::milliseconds(100))
            return;
        told_ = percent;
        toldAt_ = now;
        progress_(percent);
    }
    const TZipProgress& progress_;
    const qint64 total_;
    qint64 done_ = 0;
    int told_ = -1;
    std::chrono::steady_clock::time_point toldAt_;
};

// A file to add, read through libzip's own file source and counted as it is read. Every command
// goes on to that source, so the entry is written as libzip writes a file (its attributes too).
struct TCountedFileSource {
    zip_source_t* Inner = nullptr;
    TByteProgress* Progress = nullptr;
    zip_error_t Error;
};

zip_int64_t PassedOnError(TCountedFileSource* ctx)
{
    zip_error_set(&ctx->Error, zip_error_code_zip(zip_source_error(ctx->Inner)),
                  zip_error_code_system(zip_source_error(ctx->Inner)));
    return -1;
}

zip_int64_t CountedFileCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* ctx = static_cast<TCountedFileSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE | zip_source_make_command_bitmap(ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_OPEN: return zip_source_open(ctx->Inner) == 0 ? 0 : PassedOnError(ctx);
    case ZIP_SOURCE_READ: {
        const zip_int64_t n = zip_source_read(ctx->Inner, data, len);
        if (n < 0)
            return PassedOnError(ctx);
        ctx->Progress->Read(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE: return zip_source_close(ctx->Inner) == 0 ? 0 : PassedOnError(ctx);
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &ctx->Error);
        if (!st)
            return -1;
        return zip_source_stat(ctx->Inner, st) == 0 ? zip_int64_t(sizeof(zip_stat_t)) : PassedOnError(ctx);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        auto* attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, data, len, &ctx->Error);
        if (!attributes)
            return -1;
        return zip_source_get_file_attributes(ctx->Inner, attributes) == 0 ? zip_int64_t(sizeof(zip_file_attributes_t))
                                                                          : PassedOnError(ctx);
    }
    case ZIP_SOURCE_SEEK: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &ctx->Error);
        if (!args)
            return -1;
        return zip_source_seek(ctx->Inner, args->offset, args->whence) == 0 ? 0 : PassedOnError(ctx);
    }
    case ZIP_SOURCE_TELL: {
        const zip_int64_t at = zip_source_tell(ctx->Inner);
        return at < 0 ? PassedOnError(ctx) : at;
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&ctx->Error, data, len);
    case ZIP_SOURCE_FREE:
        zip_source_free(ctx->Inner);
        zip_error_fini(&ctx->Error);
        delete ctx;
        return 0;
    default:
        zip_error_set(&ctx->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The file as a source that counts what is read of it; null (with libzip's reason) when it cannot
// be opened as one.
zip_source_t* CountedFileSource(const QString& fileName, TByteProgress& progress, QString& error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* inner = zip_source_file_create(QFile::encodeName(fileName).constData(), 0, -1, &zerror);
    zip_source_t* counted = nullptr;
    if (inner) {
        auto* ctx = new TCountedFileSource;
        ctx->Inner = inner;
        ctx->Progress = &progress;
        zip_error_init(&ctx->Error);
        counted = zip_source_function_create(CountedFileCallback, ctx, &zerror);
        if (!counted) {
            zip_source_free(inner);
            zip_error_fini(&ctx->Error);
            delete ctx;
        }
    }
    if (!counted)
        error = QString::fromUtf8(zip_error_strerror(&zerror));
    zip_error_fini(&zerror);
    return counted;
}

int CancelCallback(zip_t*, void* data)
{
    return (*static_cast<const TZipCancel*>(data))() ? 1 : 0;
}

// The archive file as libzip reads and writes it when it brings an archive up to date: read
// from the file as it lies, written through the disk layer into a file beside it that takes the
// archive's name only when libzip has written it whole (flushed, renamed over the old one). A
// failed or cancelled run leaves the old archive, or none where there was none, and the reason.
struct TArchiveSource {
    explicit TArchiveSource(const QString& path) : Path(path) { zip_error_init(&Error); }
    ~TArchiveSource()
    {
        if (ReadFd >= 0)
            ::close(ReadFd);
        zip_error_fini(&Error);
    }
    zip_int64_t Fail(int zipError, int systemError)
    {
        zip_error_set(&Error, zipError, systemError);
        if (systemError != 0)
            SystemError = systemError;
        return -1;
    }
    QString Path;
    int ReadFd = -1;
    zip_uint64_t ReadOffset = 0;
    zip_uint64_t Size = 0;
    std::unique_ptr<TReplacingFile> Out;
    QString KeepReplacedAs;  // where the archive replaced goes; empty: it is dropped
    TByteProgress* Progress = nullptr;  // counts what the update reads of it (the entries it copies)
    zip_error_t Error;
    int SystemError = 0;  // the errno of the failure that stopped the run
};

zip_int64_t ArchiveSourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* ctx = static_cast<TArchiveSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT: {
        struct stat st {};
        // libzip takes a file that is not there for a new archive (read error ENOENT).
        if (::stat(QFile::encodeName(ctx->Path).constData(), &st) != 0)
            return ctx->Fail(ZIP_ER_READ, errno);
        auto* out = static_cast<zip_stat_t*>(data);
        zip_stat_init(out);
        out->size = zip_uint64_t(st.st_size);
        out->mtime = st.st_mtime;
        out->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN: {
        ctx->ReadFd = ::open(QFile::encodeName(ctx->Path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (ctx->ReadFd < 0 || ::fstat(ctx->ReadFd, &st) != 0)
            return ctx->Fail(ZIP_ER_OPEN, errno);
        ctx->Size = zip_uint64_t(st.st_size);
        ctx->ReadOffset = 0;
        return 0;
    }
    case ZIP_SOURCE_READ: {
        for (;;) {
            const ssize_t n = ::pread(ctx->ReadFd, data, size_t(len), off_t(ctx->ReadOffset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return ctx->Fail(ZIP_ER_READ, errno);
            ctx->ReadOffset += zip_uint64_t(n);
            if (ctx->Progress)
                ctx->Progress->Read(n);
            return n;
        }
    }
    case ZIP_SOURCE_CLOSE:
        if (ctx->ReadFd >= 0)
            ::close(ctx->ReadFd);
        ctx->ReadFd = -1;
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t offset = zip_source_seek_compute_offset(ctx->ReadOffset, ctx->Size, data, len, &ctx->Error);
        if (offset < 0)
            return -1;
        ctx->ReadOffset = zip_uint64_t(offset);
        return 0;
    }
    case ZIP_SOURCE_TELL: return zip_int64_t(ctx->ReadOffset);
    case ZIP_SOURCE_BEGIN_WRITE:
        ctx->Out = std::make_unique<TReplacingFile>(ctx->Path);
        ctx->Out->KeepReplacedAs(ctx->KeepReplacedAs);
        if (!ctx->Out->Open())
            return ctx->Fail(ZIP_ER_TMPOPEN, ctx->Out->Error());
        return 0;
    case ZIP_SOURCE_WRITE:
        if (const int error = WriteToDisk(ctx->Out->Descriptor(), static_cast<const char*>(data), qint64(len), ctx->Path))
            return ctx->Fail(ZIP_ER_WRITE, error);
        return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: {
        const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &ctx->Error);
        if (!args)
            return -1;
        if (::lseek(ctx->Out->Descriptor(), off_t(args->offset), args->whence) < 0)
            return ctx->Fail(ZIP_ER_SEEK, errno);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t at = ::lseek(ctx->Out->Descriptor(), 0, SEEK_CUR);
        return at < 0 ? ctx->Fail(ZIP_ER_TELL, errno) : zip_int64_t(at);
    }
    case ZIP_SOURCE_COMMIT_WRITE: {
        const bool ok = ctx->Out->Commit();
        const int error = ctx->Out->Error();
        ctx->Out.reset();
        return ok ? 0 : ctx->Fail(ZIP_ER_WRITE, error);
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        ctx->Out.reset();  // the temporary file goes, the archive stays
        return 0;
    case ZIP_SOURCE_REMOVE:
        if (::unlink(QFile::encodeName(ctx->Path).constData()) != 0 && errno != ENOENT)
            return ctx->Fail(ZIP_ER_REMOVE, errno);
        return 0;
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&ctx->Error, data, len);
    case ZIP_SOURCE_FREE: delete ctx; return 0;
    default: return ctx->Fail(ZIP_ER_OPNOTSUPP, 0);
    }
}

// Opens an archive for an update through TArchiveSource; `source` stays valid until the handle
// is closed or discarded.
zip_t* OpenForUpdate(const QString& path, int flags, QString& error, TArchiveSource*& source)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    source = new TArchiveSource(path);
    zip_source_t* src = zip_source_function_create(ArchiveSourceCallback, source, &zerror);
    if (!src) {
        delete source;
        source = nullptr;
        error = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_error_fini(&zerror);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, flags, &zerror);
    if (!z) {
        error = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_source_free(src);  // frees the source's state
        source = nullptr;
    }
    zip_error_fini(&zerror);
    return z;
}

} // namespace

bool IsCompleteZip(QIODevice& file)
{
    const qint64 size = file.size();
    if (size < 22 + 30 || !SignatureAt(file, 0, "PK\x03\x04"))
        return false;
    // The end record: the one whose comment reaches exactly to the end of the file.
    const qint64 tailLength = std::min<qint64>(size, 65535 + 22);
    const QByteArray tail = ReadAt(file, size - tailLength, tailLength);
    if (tail.size() != tailLength)
        return false;
    qint64 eocd = -1;
    for (qint64 p = tailLength - 22; p >= 0; --p) {
        if (tail[p] == 'P' && tail[p + 1] == 'K' && tail[p + 2] == 5 && tail[p + 3] == 6 &&
            p + 22 + qint64(U16(tail, p + 20)) == tailLength) {
            eocd = p;
            break;
        }
    }
    if (eocd < 0)
        return false;
    const qint64 eocdAt = size - tailLength + eocd;
    quint64 entries = U16(tail, eocd + 10);
    quint64 cdSize = U32(tail, eocd + 12);
    quint64 cdOffset = U32(tail, eocd + 16);
    qint64 cdLimit = eocdAt;
    if (entries == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
        // ZIP64: the locator stands right before the end record and names the ZIP64 record.
        const QByteArray locator = ReadAt(file, eocdAt - 20, 20);
        if (locator.size() != 20 || !locator.startsWith(QByteArray("PK\x06\x07", 4)))
            return false;
        const quint64 at = U64(locator, 8);
        if (at > quint64(eocdAt - 20 - 56))
            return false;
        const QByteArray record = ReadAt(file, qint64(at), 56);
        if (record.size() != 56 || !record.startsWith(QByteArray("PK\x06\x06", 4)))
            return false;
        entries = U64(record, 32);
        cdSize = U64(record, 40);
        cdOffset = U64(record, 48);
        cdLimit = qint64(at);
    }
    if (cdOffset > quint64(cdLimit) || cdSize > quint64(cdLimit) - cdOffset)
        return false;
    if (entries == 0)
        return false;
    const QByteArray first = ReadAt(file, qint64(cdOffset), 46);
    if (first.size() != 46 || !first.startsWith(QByteArray("PK\x01\x02", 4)))
        return false;
    const quint64 local = U32(first, 42);
    if (local == 0xFFFFFFFF)
        return true;  // the offset is in the entry's ZIP64 field; the start was checked above
    return local < quint64(size) && SignatureAt(file, qint64(local), "PK\x03\x04");
}

bool IsCompleteZipFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsCompleteZip(file);
}

std::optional<std::vector<TZipEntry>> ListZipEntries(const QString& path, QString* error)
{
    int code = 0;
    TZipHandle z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!z) {
        if (error)
            *error = ZipErrorText(code);
        return std::nullopt;
    }
    return ListOpen(z.get(), error);
}

std::optional<std::vector<TZipEntry>> ListZipEntries(const QByteArray& bytes, QString* error)
{
    zip_error_t zerror;
    zip_error_init(&zerror);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zerror);
    if (!source) {
        zip_error_fini(&zerror);
        return std::nullopt;
    }
    TZipHandle z(zip_open_from_source(source, ZIP_RDONLY, &zerror));
    if (!z) {
        if (error)
            *error = QString::fromUtf8(zip_error_strerror(&zerror));
        zip_source_free(source);
        zip_error_fini(&zerror);
        return std::nullopt;
    }
    zip_error_fini(&zerror);
    return ListOpen(z.get(), error);
}

bool ReadZipEntry(const QString& path, qint64 index, const std::function<bool(QByteArrayView block)>& sink)
{
    int code = 0;
    TZipHandle z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code));
    if (!z || index < 0)
        return false;
    zip_file_t* file = zip_fopen_index(z.get(), zip_uint64_t(index), 0);
    if (!file)
        return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    bool complete = false;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        if (!sink(QByteArrayView(buffer.constData(), qsizetype(n))))
            break;
    }
    zip_fclose(file);
    return complete;
}

QString ZipEntryRefusal(const TZipEntry& entry)
{
    const QString& name = entry.Name;
    if (entry.IsSymlink)
        return QStringLiteral("symbolischer Link");
    if (name.isEmpty())
        return QStringLiteral("leerer Name");
    if (name.startsWith(u'/'))
        return QStringLiteral("absoluter Pfad");
    if (name.size() >= 2 && name[1] == u':')
        return QStringLiteral("Laufwerksangabe");
    if (name.contains(QChar(0)))
        return QStringLiteral("ungültiger Name");
    for (const QString& segment : name.split(u'/'))
        if (segment == QStringLiteral(".."))
            return QStringLiteral("Pfad außerhalb des Ordners");
    return {};
}

namespace {

// Makes the folders of a relative path below base, one level at a time, refusing any existing
// step that is a symlink or no folder; returns the folder's path, or empty and why not.
QString MakeFoldersBelow(const QString& base, const QStringList& segments, QString& reason)
{
    QString current = base;
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QStringLiteral("."))
            continue;
        const QString next = current + u'/' + segment;
        const QFileInfo info(next);
        const QString shown = QDir(base).relativeFilePath(next);
        if (info.isSymLink()) {
            reason = QStringLiteral("der Ordner \"%1\" ist ein Link").arg(shown);
            return {};
        }
        if (info.exists() && !info.isDir()) {
            reason = QStringLiteral("an der Stelle des Ordners \"%1\" liegt eine Datei").arg(shown);
            return {};
        }
        if (!info.exists()) {
            if (const int error = MakeFolderOnDisk(next)) {
                reason = QStringLiteral("der Ordner \"%1\" kann nicht angelegt werden: %2").arg(shown, DiskErrorText(error));
                return {};
            }
        }
        current = next;
    }
    return current;
}

} // namespace

TZipExtractResult ExtractZipBelow(const QString& archivePath, const QString& folder,
                                  const TZipLimits& limits, const TZipProgress& progress,
                                  const TZipExtractChoice& choice)
{
    TZipExtractResult result;
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty()) {
        result.Error = QStringLiteral("Der Ordner \"%1\" existiert nicht.").arg(folder);
        return result;
    }
    const QString baseWithSeparator = base + u'/';
    int code = 0;
    TZipHandle z(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!z) {
        result.Error = ZipErrorText(code);
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    if (count < 0 || count > limits.MaxEntries) {
        result.Error = QStringLiteral("Das Archiv hat zu viele Einträge (%1, höchstens %2).").arg(count).arg(limits.MaxEntries);
        return result;
    }
    QString error;
    const auto entries = ListOpen(z.get(), &error);
    if (!entries) {
        result.Error = error;
        return result;
    }
    std::optional<QSet<QString>> chosen;
    if (choice.Entries)
        chosen = QSet<QString>(choice.Entries->begin(), choice.Entries->end());
    const auto isChosen = [&](const TZipEntry& e) {
        if (choice.Targets)
            return choice.Targets->count(e.Index) > 0;
        return !chosen || chosen->contains(e.Name);
    };
    qint64 claimed = 0, chosenCount = 0;
    for (const TZipEntry& e : *entries) {
        if (!isChosen(e))
            continue;
        ++chosenCount;
        claimed += std::min(e.Size, limits.MaxTotalSize + 1);
        if (claimed > limits.MaxTotalSize) {
            result.Error = QStringLiteral("Das Archiv würde mehr als %1 Bytes entpacken.").arg(limits.MaxTotalSize);
            return result;
        }
    }
    // Each chosen entry counts its stated size and one more, so that empty ones move the bar too.
    TByteProgress reading(progress, claimed + chosenCount);
    // An entry passed over, refused or cut short counts what it was not read for.
    struct TEntryCounted {
        TByteProgress& Reading;
        qint64 Size = 0;
        qint64 Read = 0;
        ~TEntryCounted() { Reading.Read(std::max<qint64>(0, Size - Read) + 1); }
    };

    qint64 written = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    std::optional<bool> overwriteAll;  // set by a "to all" answer
    for (const TZipEntry& e : *entries) {
        if (!isChosen(e))
            continue;
        if (choice.Cancelled && choice.Cancelled()) {
            result.Cancelled = true;
            break;
        }
        TEntryCounted counted{reading, std::min(e.Size, limits.MaxTotalSize + 1)};
        // Both the entry and the path it is written to must pass.
        TZipEntry placed = e;
        if (choice.Targets) {
            placed.Name = choice.Targets->at(e.Index);
            placed.IsDir = placed.Name.endsWith(u'/');
        }
        QString reason = ZipEntryRefusal(e);
        if (reason.isEmpty())
            reason = ZipEntryRefusal(placed);
        if (!reason.isEmpty()) {
            result.Refused << e.Name + QStringLiteral(": ") + reason;
            continue;
        }
        QStringList segments = placed.Name.split(u'/');
        const QString fileName = placed.IsDir ? QString() : segments.takeLast();
        QString folderRefusal;
        const QString dir = MakeFoldersBelow(base, segments, folderRefusal);
        const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
        if (dir.isEmpty() || !QString(canonicalDir + u'/').startsWith(baseWithSeparator)) {
            result.Refused << e.Name + QStringLiteral(": ") +
                                  (folderRefusal.isEmpty() ? QStringLiteral("Pfad außerhalb des Ordners") : folderRefusal);
            continue;
        }
        if (placed.IsDir)
            continue;
        const QString target = canonicalDir + u'/' + fileName;
        const QFileInfo targetInfo(target);
        if (targetInfo.isSymLink() || targetInfo.isDir()) {
            result.Refused << e.Name + QStringLiteral(": Ziel ist kein einfacher Dateiname");
            continue;
        }
        if (targetInfo.exists() && (overwriteAll || choice.Overwrite)) {
            bool overwrite = overwriteAll.value_or(true);
            if (!overwriteAll) {
                switch (choice.Overwrite(target)) {
                case TZipOverwrite::Yes: overwrite = true; break;
                case TZipOverwrite::No: overwrite = false; break;
                case TZipOverwrite::YesToAll: overwriteAll = overwrite = true; break;
                case TZipOverwrite::NoToAll: overwriteAll = overwrite = false; break;
                }
            }
            if (!overwrite) {
                ++result.Kept;
                continue;
            }
        }
        zip_file_t* in = zip_fopen_index(z.get(), zip_uint64_t(e.Index), 0);
        if (!in) {
            result.Refused << e.Name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(z.get()));
            continue;
        }
        // The file is a copy of an entry of an archive that stays on the disk: the system writes
        // it back in its own time, and no file waits for the disk.
        TReplacingFile out(target, TFlush::Later);
        bool ok = out.Open();
        qint64 entryBytes = 0;
        while (ok) {
            const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            entryBytes += n;
            written += n;
            counted.Read += n;
            reading.Read(n);
            // The stated sizes were checked; the data may not grow past them.
            if (entryBytes > e.Size || written > limits.MaxTotalSize) {
                ok = false;
                break;
            }
            ok = out.write(buffer.constData(), n) == n;
        }
        zip_fclose(in);
        if (ok && e.MTime > 0) {
            // The entry's time, set on the written file before it takes its name.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(e.MTime), 0}};
            ::futimens(out.Descriptor(), times);
        }
        if (ok && out.Commit()) {
            ++result.Extracted;
        } else {
            // A disk that refused the file says why; otherwise the archive's data did not hold.
            const int error = out.Error();
            out.Cancel();
            result.Refused << e.Name + QStringLiteral(": ") +
                                  (error != 0 ? DiskErrorText(error) : QStringLiteral("Lesefehler oder Größe überschritten"));
            if (error != 0 && result.SystemError == 0)
                result.SystemError = error;
        }
    }
    // The copies go to the disk together, in one wait: a crash after the extraction finds them
    // whole, so a show left open then is never packed again from files the disk did not hold.
    if (result.Extracted > 0 && choice.Flush == TFlush::Now) {
        if (const int error = FlushFileSystemOnDisk(base)) {
            result.Error = DiskErrorText(error);
            if (result.SystemError == 0)
                result.SystemError = error;
        }
    }
    return result;
}

TZipUpdateResult UpdateZip(const QString& archivePath, const QStringList& deleteNames,
                           const std::vector<TZipAddItem>& items, const TZipProgress& progress,
                           const TZipCancel& cancelled, bool fresh, const QString& keepReplacedAs)
{
    TZipUpdateResult result;
    TArchiveSource* source = nullptr;
    TZipHandle z(OpenForUpdate(archivePath, ZIP_CREATE | (fresh ? ZIP_TRUNCATE : 0), result.Error, source));
    if (!z)
        return result;
    source->KeepReplacedAs = keepReplacedAs;
    const auto entries = ListOpen(z.get(), &result.Error);
    if (!entries)
        return result;
    QHash<QString, const TZipEntry*> byName;
    for (const TZipEntry& e : *entries)
        byName.insert(e.Name, &e);
    for (const QString& name : deleteNames)
        if (const TZipEntry* e = byName.value(name)) {
            if (zip_delete(z.get(), zip_uint64_t(e->Index)) == 0)
                ++result.Deleted;
            byName.remove(name);
        }
    bool changed = result.Deleted > 0;
    // What the update reads: each file added, and each entry kept, which it copies as it lies.
    struct TAdded {
        const TZipAddItem* Item;
        qint64 FileTime;
        bool Replaces;
    };
    std::vector<TAdded> added;
    QSet<QString> replaced;
    qint64 toRead = 0;
    for (const TZipAddItem& item : items) {
        const QFileInfo info(item.FileName);
        if (!info.isFile()) {
            result.Error = QStringLiteral("Die Datei \"%1\" fehlt.").arg(item.FileName);
            return result;
        }
        const qint64 fileTime = info.lastModified().toSecsSinceEpoch();
        const TZipEntry* existing = byName.value(item.EntryName);
        // Entry times have two seconds' resolution.
        if (existing && fileTime - existing->MTime < 2)
            continue;
        added.push_back({&item, fileTime, existing != nullptr});
        toRead += info.size();
        replaced.insert(item.EntryName);
    }
    for (auto kept = byName.cbegin(); kept != byName.cend(); ++kept) {
        if (replaced.contains(kept.key()))
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(kept.value()->Index), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE))
            toRead += qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(INT64_MAX / 2)));
    }
    TByteProgress reading(progress, toRead);
    for (const auto& [item, fileTime, replaces] : added) {
        zip_source_t* file = CountedFileSource(item->FileName, reading, result.Error);
        if (!file)
            return result;
        const zip_int64_t index = zip_file_add(z.get(), item->EntryName.toUtf8().constData(), file,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(file);
            result.Error = QString::fromUtf8(zip_strerror(z.get()));
            return result;
        }
        zip_set_file_compression(z.get(), zip_uint64_t(index),
                                 StoreUncompressed(item->FileName) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(z.get(), zip_uint64_t(index), time_t(fileTime), 0);
        ++(replaces ? result.Replaced : result.Added);
        changed = true;
    }
    if (cancelled)
        zip_register_cancel_callback_with_state(z.get(), CancelCallback, nullptr,
                                                const_cast<TZipCancel*>(&cancelled));
    if (!changed) {
        result.Ok = true;
        return result;  // discarding leaves the file as it was
    }
    source->Progress = &reading;
    reading.Start();
    if (zip_close(z.get()) != 0) {
        source->Progress = nullptr;
        result.Error = QString::fromUtf8(zip_strerror(z.get()));
        result.SystemError = source->SystemError;
        return result;
    }
    z.release();
    reading.Finish();
    result.Ok = true;
    return result;
}
