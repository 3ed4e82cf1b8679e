#pragma once

// Typing a document line by line at the insertion point of gWordApp.

#include <QString>

// Types `blankLines` empty paragraphs, then `text` as a paragraph of its own,
// underlined when asked. Leaves the insertion point at the start of the new
// empty paragraph below, not underlined.
void WordTypeLine(const QString &text, qint16 blankLines, bool underline);

// Right after WordTypeLine: sets characters skip + 1 to skip + count of the
// line just typed in bold italics and returns to the empty paragraph below
// with bold and italics off.
void WordEmphasizeSpan(int skip, int count);
