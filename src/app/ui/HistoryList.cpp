#include "app/ui/HistoryList.h"

#include "app/MRUList.h"
#include "app/SettingsStore.h"
#include "files/FileIdentity.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>

THistoryList::THistoryList(std::function<TSettingsStore*()> store, QObject* parent)
    : QObject(parent), store_(std::move(store))
{
}

namespace {

// Two entries of the list name one file where they differ in letter case only and the disk says
// so; any other two differ without asking the disk (the list is read at every opening of the
// menu, and a folder on a share out of reach would hold it up).
bool SpelledApartOnACaseBlindDisk(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 && SameFile(a, b);
}

} // namespace

void THistoryList::ReadMRUList()
{
    rawValues_.clear();
    files_.clear();
    order_.clear();
    if (TSettingsStore* store = store_ ? store_() : nullptr)
        rawValues_ = store->ReadGroupValues(MRUGroup(fileExt_));
    // One file is listed once, also where a disk that ignores letter case kept it in two spellings.
    files_ = OrderedMRUFiles(rawValues_, &order_, SpelledApartOnACaseBlindDisk);
    CheckFilesCount();
}

void THistoryList::CheckFilesCount()
{
    while (files_.size() > maxFiles_)
        files_.removeLast();
}

void THistoryList::SetMaxFiles(int value)
{
    value = std::clamp(value, 1, 20);
    if (value == maxFiles_)
        return;
    maxFiles_ = value;
    CheckFilesCount();
}

void THistoryList::SetMinmizeItemsAt(int value) { minimizeItemsAt_ = std::clamp(value, 100, 500); }

void THistoryList::InsertItemsAt(QMenu* menu, int index)
{
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items[i]->property(TagProperty).toInt() >= FirstTag) {
            menu->removeAction(items[i]);
            items[i]->deleteLater();
            --index;
        }
    if (index > menu->actions().size())
        index = 1;
    if (files_.isEmpty())
        return;
    QAction* before = menu->actions().value(index, nullptr);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    separator->setProperty(TagProperty, FirstTag);
    menu->insertAction(before, separator);
    const QFontMetrics metrics(menu->font());
    const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
    for (int i = 0; i < files_.size(); ++i) {
        // A "&" of the path shows as itself, not as the mark of the next letter.
        QString path = MinimizeName(files_[i], minimizeItemsAt_, width);
        path.replace(u'&', QStringLiteral("&&"));
        const QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(path);
        auto* item = new QAction(caption, this);
        item->setProperty(TagProperty, FirstTag + i);
        connect(item, &QAction::triggered, this, [this, item] { HistoryClick(item); });
        menu->insertAction(before, item);
    }
}

void THistoryList::HistoryClick(QAction* sender)
{
    const int i = sender->property(TagProperty).toInt() - FirstTag;
    if (i < 0 || i >= files_.size())
        return;
    selectedFile_ = files_[i];
    ReOrderMRUList(selectedFile_);
    if (OnClick)
        OnClick();
}

void THistoryList::ReOrderMRUList(const QString& file)
{
    const QString letter = MRULetterOf(rawValues_, file);
    const QString order = MovedToFront(order_, letter);
    if (order == order_)
        return;
    order_ = order;
    if (TSettingsStore* store = store_ ? store_() : nullptr)
        store->WriteGroupValues(MRUGroup(fileExt_), {{MRUOrderName(), order_}});
}

void THistoryList::RecordFile(const QString& file)
{
    TSettingsStore* store = store_ ? store_() : nullptr;
    if (!store || file.isEmpty())
        return;
    const QString group = MRUGroup(fileExt_);
    const TMRURecord record = RecordMRUFile(store->ReadGroupValues(group), file, SpelledApartOnACaseBlindDisk);
    store->WriteGroupValues(group, {{record.Letter, file}, {MRUOrderName(), record.Order}});
}
