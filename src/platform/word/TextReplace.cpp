#include "TextReplace.h"

namespace word {

int replaceInPieces(std::vector<TextPiece> &pieces, const QString &findText,
                    const QString &replaceWith, bool replace, bool all, Qt::CaseSensitivity cs)
{
    if (findText.isEmpty())
        return 0;
    QString joined;
    std::vector<int> owner; // piece of each character
    for (int i = 0; i < int(pieces.size()); ++i) {
        joined += pieces[i].text;
        owner.insert(owner.end(), pieces[i].text.size(), i);
    }

    std::vector<qsizetype> matches;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = joined.indexOf(findText, from, cs);
        if (at < 0)
            break;
        bool editable = true;
        for (qsizetype k = at; k < at + findText.size(); ++k)
            editable = editable && pieces[owner[k]].editable;
        if (!editable) {
            from = at + 1;
            continue;
        }
        matches.push_back(at);
        if (!all)
            break;
        from = at + findText.size();
    }
    if (!replace)
        return int(matches.size());

    // Start offset of each piece in the joined text, before any edit.
    std::vector<qsizetype> startOf(pieces.size() + 1, 0);
    for (size_t i = 0; i < pieces.size(); ++i)
        startOf[i + 1] = startOf[i] + pieces[i].text.size();

    // Right to left, so that earlier offsets stay valid.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const qsizetype s = *it;
        const qsizetype e = s + findText.size();
        const int first = owner[s];
        const int last = owner[e - 1];
        for (int p = last; p >= first; --p) {
            const qsizetype a = std::max(s, startOf[p]) - startOf[p];
            const qsizetype b = std::min(e, startOf[p + 1]) - startOf[p];
            pieces[p].text.replace(a, b - a, p == first ? replaceWith : QString());
        }
    }
    return int(matches.size());
}

} // namespace word
