/*
 * Works on a recent-files list held as pairs of a one-letter name and a path, plus one value with
 * the order of the letters. The functions change nothing they are given: RecordMRUFile returns a
 * letter and a new order, and storing them is left to the caller. Moving a file to the front
 * changes only the order text, so paths stay under their letters.
 */
#include "app/MRUList.h"

#include <QSet>

#include <algorithm>

QString MRUGroup(const QString& fileExt) { return QStringLiteral("OpenSaveMRU/") + fileExt; }

QString MRUOrderName() { return QStringLiteral("MRUList"); }

namespace {

// Accepts any single character, not just a to z; only the choice of a letter for a new file is
// limited to that range.
bool IsLetterName(const QString& name) { return name.size() == 1 && name != MRUOrderName(); }

} // namespace

QStringList OrderedMRUFiles(const TMRUValues& values, QString* order, const TMRUSameFile& sameFile)
{
    QString sequence;
    for (const auto& [name, text] : values)
        if (name == MRUOrderName())
            sequence = text;
    if (order)
        *order = sequence;
    QStringList files;
    QSet<QChar> taken;
    for (const QChar letter : sequence) {
        if (taken.contains(letter))
            continue;
        taken.insert(letter);
        for (const auto& [name, text] : values)
            if (IsLetterName(name) && name.front() == letter) {
                const QString& path = text;
                // The exact comparison comes first and also serves when sameFile is unset, since
                // calling an empty std::function throws.
                const bool listed = std::any_of(files.begin(), files.end(), [&](const QString& file) {
                    return file == path || (sameFile && sameFile(file, path));
                });
                if (!listed)
                    files << text;
                // The first value with this letter settles it, even when its file was listed
                // already.
                break;
            }
    }
    return files;
}

QString MRULetterOf(const TMRUValues& values, const QString& file, const TMRUSameFile& sameFile)
{
    // A full pass for the exact text comes first, so that an exact match further down wins over an
    // earlier value that merely names the same file.
    for (const auto& [name, text] : values)
        if (IsLetterName(name) && text == file)
            return name;
    if (sameFile)
        for (const auto& [name, text] : values)
            if (IsLetterName(name) && sameFile(text, file))
                return name;
    return QString();
}

QString MovedToFront(const QString& order, const QString& letter)
{
    const qsizetype p = letter.isEmpty() ? -1 : order.indexOf(letter);
    if (p <= 0)
        return order;
    // With order "abc" and letter "c", p is 2 and the parts "c", "ab" and "" give "cab".
    return letter + order.left(p) + order.mid(p + letter.size());
}

TMRURecord RecordMRUFile(const TMRUValues& values, const QString& file, const TMRUSameFile& sameFile)
{
    QString order;
    // Called only for the order text; the list of files is not used.
    OrderedMRUFiles(values, &order);
    QString letter = MRULetterOf(values, file, sameFile);
    if (letter.isEmpty()) {
        QSet<QChar> used;
        for (const auto& [name, text] : values)
            if (IsLetterName(name))
                used.insert(name.front());
        // Free means that no value has the letter. One that stands only in the order can be taken,
        // and its old place is removed below.
        for (char c = 'a'; c <= 'z' && letter.isEmpty(); ++c)
            if (!used.contains(QChar(c)))
                letter = QChar(c);
        // All 26 in use: the oldest file gives its letter up.
        for (qsizetype i = order.size() - 1; i >= 0 && letter.isEmpty(); --i)
            if (order[i] >= u'a' && order[i] <= u'z')
                letter = order[i];
        // Reached when all 26 letters have values but the order names none of them.
        if (letter.isEmpty())
            letter = QStringLiteral("a");
    }
    QString rest = order;
    rest.remove(letter);
    // Letters of the same file in other spellings leave the order: the file is listed once.
    if (sameFile)
        for (const auto& [name, text] : values)
            if (IsLetterName(name) && name != letter && sameFile(text, file))
                rest.remove(name);
    return {letter, letter + rest};
}

QString MinimizeName(const QString& path, int maxWidth, const std::function<int(const QString&)>& textWidth)
{
    QStringList parts = path.split(u'/');
    if (parts.size() < 2 || textWidth(path) <= maxWidth)
        return path;
    const QString file = parts.takeLast();
    // The root of an absolute path is no folder and stays.
    const bool absolute = !parts.isEmpty() && parts.front().isEmpty();
    if (absolute)
        parts.removeFirst();
    if (parts.isEmpty())
        return path;
    const QString root = absolute ? QStringLiteral("/") : QString();
    // The folders are split in half and dropped next to the gap, tail side first. "/a/b/c/d.txt"
    // has head "a" and tail "b", "c", so the tries are "/a/.../c/d.txt", "/.../c/d.txt" and
    // "/.../d.txt".
    QStringList head = parts.mid(0, parts.size() / 2);
    QStringList tail = parts.mid(parts.size() / 2);
    bool fromTail = true;
    while (!head.isEmpty() || !tail.isEmpty()) {
        // When the side whose turn it is has run out, the other one gives a folder; the loop
        // condition ensures that it has one.
        if (fromTail ? tail.isEmpty() : head.isEmpty())
            fromTail = !fromTail;
        if (fromTail)
            tail.removeFirst();
        else
            head.removeLast();
        fromTail = !fromTail;
        const QString text = root + (head + QStringList{QStringLiteral("...")} + tail + QStringList{file}).join(u'/');
        if (textWidth(text) <= maxWidth)
            return text;
    }
    return root + QStringLiteral(".../") + file;
}
