// Writes the Rich Text reader's seed corpus: a report as the program saves it, a word
// processor's file, plain text and a few cut ones.

#include "../SeedFiles.h"

#include "app/RichTextFile.h"

int main(int argc, char** argv)
{
    const QString dir = SeedFolder(argc, argv, "richtext_fuzz_seeds");
    if (dir.isEmpty())
        return 2;
    const QByteArray saved = WriteRichTextLines({
        {QString::fromUtf8("Folgende Verschiebe-Aktionen im Dia-Editor wurden ausgeführt:")},
        {QString()},
        {QStringLiteral("1: [1{3}/5] >> um 2 nach hinten"), qRgb(0, 0, 255)},
        {QString::fromUtf8("Lücken € Ω {\\}"), qRgb(0, 0, 255)},
    });
    const QByteArray word =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue255;}\r\n{\\*\\generator Riched20}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\cf1\\f0\\fs22\\lang7 1: M\\'e4rz \\u8364?\\par\r\n\\cf0 {\\b fett}\\line x\\tab y\\par\r\n}\r\n";
    WriteSeed(dir + "/saved.rtf", saved);
    WriteSeed(dir + "/word.rtf", word);
    WriteSeed(dir + "/plain.txt", "Kopf\r\n1: a\r\nM\xe4rz\n");
    WriteSeed(dir + "/saved-cut.rtf", saved.left(saved.size() / 2));
    WriteSeed(dir + "/word-cut.rtf", word.left(word.size() * 2 / 3));
    return 0;
}
