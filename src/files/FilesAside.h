#pragma once
// Files that lie where a show is about to write, moved out of its way for as long as the action
// runs: into a hidden folder beside the show's document (".carvelin-aside-XXXXXX"). A failed
// action puts every file back under its own name; one that succeeded drops them. A file that
// cannot go back (its place taken) stays in the hidden folder rather than being lost.

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QTemporaryDir;

class TFilesAside {
public:
    TFilesAside();
    // What was not dropped goes back.
    ~TFilesAside();
    TFilesAside(const TFilesAside&) = delete;
    TFilesAside& operator=(const TFilesAside&) = delete;

    // Moves the files into a hidden folder in `folder`. False, with every file back in its
    // place, when one of them cannot be moved; `error` then names it.
    bool Move(const QStringList& files, const QString& folder, QString* error = nullptr);
    // Every file back under its own name.
    void PutBack();
    // The files moved are deleted with their folder.
    void Drop();
    bool Empty() const { return moved_.empty(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::vector<std::pair<QString, QString>> moved_;  // own path, path aside
};
