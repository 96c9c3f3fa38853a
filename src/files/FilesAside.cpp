#include "files/FilesAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TFilesAside::TFilesAside() = default;

TFilesAside::~TFilesAside()
{
    PutBack();
}

bool TFilesAside::Move(const QStringList& files, const QString& folder, QString* error)
{
    if (files.isEmpty())
        return true;
    if (!dir_) {
        dir_ = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".carvelin-aside-XXXXXX")));
        // Removed only once it is known to be empty or the files are to go.
        dir_->setAutoRemove(false);
    }
    if (!dir_->isValid()) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht beschrieben werden.").arg(folder);
        dir_.reset();
        return false;
    }
    for (const QString& file : files) {
        const QString aside = dir_->filePath(QString::number(moved_.size()));
        if (!QFile::rename(file, aside)) {
            if (error)
                *error = QStringLiteral("Die Datei \"%1\" kann nicht beiseitegelegt werden.").arg(file);
            PutBack();
            return false;
        }
        moved_.emplace_back(file, aside);
    }
    return true;
}

void TFilesAside::PutBack()
{
    bool complete = true;
    for (const auto& [own, aside] : moved_)
        complete = QFile::rename(aside, own) && complete;
    moved_.clear();
    if (dir_ && complete)
        QDir(dir_->path()).removeRecursively();
    dir_.reset();
}

void TFilesAside::Drop()
{
    moved_.clear();
    if (dir_)
        QDir(dir_->path()).removeRecursively();
    dir_.reset();
}
