#include "WordTyping.h"

#include "WordGlobals.h"

namespace {

word::Selection &typingSelection()
{
    if (!gWordApp)
        throw word::Error(QStringLiteral("Word no está abierto."));
    return gWordApp->Selection();
}

} // namespace

void WordTypeLine(const QString &text, qint16 blankLines, bool underline)
{
    word::Selection &sel = typingSelection();
    for (int i = 0; i < blankLines; ++i) {
        sel.TypeText(QString());
        sel.TypeParagraph();
    }
    if (underline)
        sel.Font().setUnderline(word::wdUnderlineSingle);
    sel.TypeText(text);
    sel.TypeParagraph();
    if (underline)
        sel.Font().setUnderline(word::wdUnderlineNone);
}

// A line is one paragraph (see word::Selection), so moving one line up
// reaches the line just typed as long as it fits the page width.
void WordEmphasizeSpan(int skip, int count)
{
    word::Selection &sel = typingSelection();
    sel.MoveUp(word::wdLine, 1);
    sel.HomeKey(word::wdLine);
    sel.MoveRight(word::wdCharacter, skip);
    sel.MoveRight(word::wdCharacter, count, word::wdExtend);
    sel.Font().setBold(true);
    sel.Font().setItalic(true);
    sel.MoveDown(word::wdLine, 1);
    sel.Font().setBold(false);
    sel.Font().setItalic(false);
}
