#include "TextReplace.h"

namespace word {

namespace {
// Searching without case folds every character of the text. A character of the find text
// that has no case (the '#' around a tag) is looked for plainly, and the whole text is
// compared only where it stands: the same matches, at a fraction of the cost.
qsizetype findIn(const QString &text, const QString &find, qsizetype from, Qt::CaseSensitivity cs)
{
    if (cs == Qt::CaseSensitive)
        return text.indexOf(find, from, cs);
    qsizetype anchor = -1;
    for (qsizetype k = 0; k < find.size() && anchor < 0; ++k) {
        const char16_t u = find[k].unicode();
        const char16_t lower = u | 0x20;
        if (u < 128 && !(lower >= u'a' && lower <= u'z'))
            anchor = k;
    }
    if (anchor < 0)
        return text.indexOf(find, from, cs);
    const QChar a = find[anchor];
    for (qsizetype at = text.indexOf(a, from + anchor); at >= 0; at = text.indexOf(a, at + 1)) {
        const qsizetype start = at - anchor;
        if (start + find.size() > text.size())
            return -1;
        if (QStringView(text).mid(start, find.size()).compare(find, Qt::CaseInsensitive) == 0)
            return start;
    }
    return -1;
}
} // namespace

int replaceInPieces(std::vector<TextPiece> &pieces, const QString &findText,
                    const QString &replaceWith, bool replace, bool all, Qt::CaseSensitivity cs)
{
    if (findText.isEmpty())
        return 0;
    QString joined;
    for (const TextPiece &piece : pieces)
        joined += piece.text;
    std::vector<int> owner; // piece of each character, once something is found
    auto ownerOf = [&](qsizetype at) {
        if (owner.empty())
            for (int i = 0; i < int(pieces.size()); ++i)
                owner.insert(owner.end(), pieces[size_t(i)].text.size(), i);
        return owner[size_t(at)];
    };

    std::vector<qsizetype> matches;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = findIn(joined, findText, from, cs);
        if (at < 0)
            break;
        bool editable = true;
        for (qsizetype k = at; k < at + findText.size(); ++k)
            editable = editable && pieces[size_t(ownerOf(k))].editable;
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
