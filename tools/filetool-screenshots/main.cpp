// Shows the file tool window in each of its modes over a small shows folder and saves a picture
// of each: filetool-screenshots <folder> (file-tool-backups.png, file-tool-archive.png,
// file-tool-unarchive.png). Run it under xvfb-run for the real window system.

#include "app/MessageDlg.h"
#include "app/ui/Carvelin.h"
#include "files/ZipArchive.h"
#include "files/ui/FormFileInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Takes one file tool window through deleting backups, archiving and unarchiving, with a picture
// of each. Write makes the small files it lists, creating their folders first; their content is
// only a placeholder. Timers half a second apart lead from mode to mode, hiding the window,
// preparing the next search and showing it again. The archive step must come before the last one,
// which opens the archive it made.
void Write(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("show");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    // Each message is answered with OK at once, so no message box waits for a user.
    SetMessageDlgPresenter([](const TMessageDlgRequest&) { return int(mrOk); });

    QTemporaryDir root;
    // The closing slash is needed: file names are appended to this path as they are.
    const QString shows = root.filePath(QStringLiteral("DiaShows")) + u'/';
    const QString archive = root.filePath(QStringLiteral("Archiv")) + u'/';
    // Ten files, some in subfolders: four match *.bak and six match *.cvl, since a name ending in
    // .cvl.bak does not match the second pattern.
    for (const char* name : {"Alpen 2023.cvl", "Alpen 2023.cvl.bak", "Toskana.cvl", "Toskana.cvl.bak",
                             "Familie/Hochzeit Anna.cvl", "Familie/Hochzeit Anna.cvl.bak", "Familie/Taufe.cvl",
                             "Demos/Demo-Show.cvl", "Vorträge/Island.cvl", "Vorträge/Island.cvl.bak"})
        Write(shows + QString::fromUtf8(name));
    QDir().mkpath(archive);

    TCarvelin window;
    window.SlideShowsDir = shows;
    window.ArchiveDir = archive;
    TFormFileInfo* form = window.FormFileInfo.get();

    form->Tool.PrepareSearch(TFileTool::DeleteBackups, shows, QStringLiteral("*.bak"));
    form->show();
    QTimer::singleShot(500, [&] {
        form->grab().save(folder + QStringLiteral("/file-tool-backups.png"));
        form->hide();
        form->Tool.PrepareSearch(TFileTool::ArchiveShows, shows, QStringLiteral("*.cvl"));
        form->show();
    });
    QTimer::singleShot(1000, [&] {
        form->grab().save(folder + QStringLiteral("/file-tool-archive.png"));
        // Runs the archiving itself; LastArchivePath is read only after it.
        form->Tool.ButtonDoWithSelectedFilesClick();
        form->hide();
        form->Tool.PrepareArchive(form->Tool.LastArchivePath);
        form->show();
        // With fewer than two entries item(1) would be null. One cleared box shows both states in
        // the picture.
        if (form->CheckListBox->count() > 1)
            form->CheckListBox->item(1)->setCheckState(Qt::Unchecked);
    });
    QTimer::singleShot(1500, [&] {
        form->grab().save(folder + QStringLiteral("/file-tool-unarchive.png"));
        form->hide();
        app.quit();
    });
    return app.exec();
}
