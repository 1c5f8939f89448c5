#include "base/unMatch.h"

#include <algorithm>
#include <vector>

int PatternMin3(int a, int b, int c) { return std::min({a, b, c}); }

bool IsLiteral(QChar c) { return c != u'*' && c != u'?'; }

int PatternDistance(const QString& text, const QString& pattern, int limit) {
    const qsizetype n = text.size(), m = pattern.size();
    int l = 0; // the smallest entry of the row: once above the limit, nothing can match
    if (limit == 0 && n > 0 && m > 0 && IsLiteral(pattern[0]) && pattern[0] != text[0])
        l = NoMatch;
    if (limit == 1 && n > 1 && m > 1 && IsLiteral(pattern[0]) && IsLiteral(pattern[1])) {
        const auto inText = [&](QChar c) { return c == text[0] || c == text[1]; };
        if (!inText(pattern[0]) && !inText(pattern[1]))
            l = NoMatch;
    }
    if (limit >= l) {
        // The pattern without its stars is longer, or shorter without any star, than the limit allows.
        const qsizetype s = pattern.count(u'*');
        const qsizetype d = m - s - n;
        if (d > limit || (s == 0 && d < -limit))
            l = NoMatch;
    }
    if (limit < l)
        return NoMatch;

    // D[j]: the distance of the first j characters of the text from the pattern read so far.
    // One row, as long as the text, updated in place.
    std::vector<int> row(std::size_t(n) + 1);
    if (m == 0) {
        for (qsizetype j = 0; j <= n; ++j)
            row[std::size_t(j)] = int(j);
    } else if (pattern[0] == u'*') {
        std::fill(row.begin(), row.end(), 0);
    } else {
        row[0] = 1;
        int c = pattern[0] == u'?' ? 0 : 1;
        for (qsizetype j = 1; j <= n; ++j) {
            if (c == 1 && text[j - 1] == pattern[0])
                c = 0;
            row[std::size_t(j)] = int(j - 1 + c);
        }
    }
    l = PatternMin3(row[0], n >= 1 ? row[1] : 1, n >= 2 ? row[2] : 1);

    for (qsizetype i = 1; i < m && limit >= l; ++i) {
        const QChar p = pattern[i];
        const int sub = IsLiteral(p) ? 1 : 0; // substitution
        const int skip = p == u'*' ? 0 : 1;   // skipping p, or a text character against p
        int diag = row[0];                    // old D[j - 1]
        row[0] += skip;
        l = row[0];
        for (qsizetype j = 1; j <= n; ++j) {
            const int old = row[std::size_t(j)];
            row[std::size_t(j)] =
                PatternMin3(diag + (text[j - 1] == p ? 0 : sub), old + skip, row[std::size_t(j) - 1] + skip);
            diag = old;
            l = std::min(l, row[std::size_t(j)]);
        }
    }
    if (limit < l)
        return NoMatch;
    return row[std::size_t(n)] <= limit ? row[std::size_t(n)] : NoMatch;
}

bool MatchPattern(const QString& pattern, const QString& text) {
    return PatternDistance(text.toLower(), pattern.toLower(), 0) == 0;
}
