/*
 * Interprets start-up input with functions that keep no state: it splits text, picks the document
 * out of the arguments, cuts a path to its folder and reads the Ctrl key.
 */
#include "app/StartupArgs.h"

QStringList SplitAtBlanks(const QString& text)
{
    QStringList items;
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return items;
    qsizetype blank;
    // Trimming the rest after each cut swallows runs of blanks: "a  b" gives "a", then " b"
    // becomes "b". The rest also never ends in a blank, so the final append adds no empty item.
    while ((blank = rest.indexOf(QLatin1Char(' '))) >= 0) {
        items.append(rest.left(blank));
        rest = rest.mid(blank + 1).trimmed();
    }
    items.append(rest);
    return items;
}

QString StartupDocumentFromArgs(const QStringList& args)
{
    for (const QString& arg : args) {
        QString item = arg.trimmed();
        if (!item.contains(QStringLiteral(".cvl"), Qt::CaseSensitive))
            continue;
        if (item.startsWith(QLatin1Char('"')))
            item.remove(0, 1);
        const qsizetype quote = item.indexOf(QLatin1Char('"'));
        // A quote is cut only if it is the first one left and also the last character; one inside
        // the name stays, and so does everything after it.
        if (quote >= 0 && quote == item.size() - 1)
            item.chop(1);
        return item;
    }
    return QString();
}

QString DocumentFolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

bool SplashWanted(Qt::KeyboardModifiers modifiers)
{
    return !modifiers.testFlag(Qt::ControlModifier);
}
