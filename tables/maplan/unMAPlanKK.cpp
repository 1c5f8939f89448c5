// tables/maplan/unMAPlanKK.cpp
// The contact classes of an MA plan: how many persons of the target group a plan reaches exactly
// once, twice, ..., with neighbouring contact numbers merged where the planner cleared the
// separator between them.
#include "maplan/unMAPlanFace.h"

#include "base/unMainRequest.h"
#include "base/unUtils.h"
#include "face/unClipboard.h"
#include "plan/unPlan.h"

// Builds a plan's contact classes and derives from them the cell values, the row count and the
// clipboard text. KKTable turns the persons per contact number into ranges, split where a
// separator is set, and caches the result by plan and sepAll flag. SetKKSep empties that cache,
// since a changed separator shifts the ranges. GetKKValue, GetKKCount and GetKKMasterPID read
// through KKTable, and GetKKText sets the chosen columns out as tab-separated lines.
QString KKColCaption(TKKCol c) {
    static const char* const Captions[KKColCount] = {
        "Kontakte pro Person", "Separator",         "Reichw.",        "Reichw. [Tsd]",        "Reichw. [%]",
        "Reichw. (kum.)[Tsd]", "Reichw. (kum.)[%]", "Kont.-Ant. [%]", "Kont.-Ant. (kum.)[%]",
    };
    return c < KKColCount ? QString::fromUtf8(Captions[c]) : QString();
}

// Cleared separators are stored as true, so a negative index or one past the end of the list
// counts as set.
bool TMAPlanFace::GetKKSep(qint32 index) const {
    return index < 0 || std::size_t(index) >= NotKKSeps.size() || !NotKKSeps[std::size_t(index)];
}

void TMAPlanFace::SetKKSep(qint32 index, bool enable) {
    if (index < 0 || index >= MAKKlassenMax)
        return;
    // The list grows just as far as needed: clearing separator 4 in an empty list makes five
    // entries, the first four false and so still set.
    if (NotKKSeps.size() <= std::size_t(index))
        NotKKSeps.resize(std::size_t(index) + 1, false);
    NotKKSeps[std::size_t(index)] = !enable;
    KKCache.clear();
}

const TMAPlanFace::TKKTable& TMAPlanFace::KKTable(TMAPID pid, bool sepAll) const {
    const auto key = std::make_pair(pid, sepAll);
    if (const auto it = KKCache.find(key); it != KKCache.end())
        return it->second;
    TKKTable t;
    t.K = Plan.MAView().GetKKlassen(GID, pid);
    // With no data this is -1, so the loop below makes no range.
    const qint32 high = qint32(t.K.size()) - 1;
    // Class ends at contact number i where separator i - 1 is set; the last class at the end.
    qint32 first = 1;
    // With high 5 and separators 1 and 2 cleared, the ranges become 1..1, 2..4 and 5..5.
    for (qint32 i = 1; i <= high; ++i)
        if (sepAll || i == high || GetKKSep(i - 1)) {
            t.Ranges.push_back({first, i});
            first = i + 1;
        }
    // The largest class sum is the 100 percent of the bar column.
    for (const auto& [a, b] : t.Ranges) {
        double sum = 0;
        for (qint32 i = a; i <= b; ++i)
            sum += t.K[std::size_t(i)];
        t.MaxSum = std::max(t.MaxSum, sum);
    }
    return KKCache[key] = std::move(t);
}

qint32 TMAPlanFace::GetKKCount(TMAPID pid, bool sepAll) const {
    const TKKTable& t = KKTable(pid, sepAll);
    // -1 says there is no data at all; 0 means data without a contact number above 0.
    return t.K.empty() ? -1 : qint32(t.Ranges.size());
}

QVariant TMAPlanFace::GetKKValue(TMAPID pid, bool sepAll, qint32 index, TKKCol col, TValueFormat vf) const {
    const TKKTable& t = KKTable(pid, sepAll);
    if (index < 0 || std::size_t(index) >= t.Ranges.size())
        return {};
    const auto [a, b] = t.Ranges[std::size_t(index)];
    const qint32 high = qint32(t.K.size()) - 1;
    // The cases of contact numbers from..to (to -1: to the end), weighted by the number.
    const auto sum = [&](qint32 from, qint32 to, bool weighted) {
        if (to < 0)
            to = high;
        if (from > high || to > high)
            return 0.0;
        double s = 0;
        // With 100 persons at 2 contacts and 50 at 3, the range 2..3 gives 150 persons unweighted
        // and 350 contacts weighted.
        for (qint32 i = from; i <= to; ++i)
            s += weighted ? t.K[std::size_t(i)] * i : t.K[std::size_t(i)];
        return s;
    };
    const TMAView& ma = Plan.MAView();
    double ges = 0;
    if (const TMAGroup* g = ma.GetGroup(GID)) {
        ma.MakeGValid(*g);
        ges = g->Results().Ges;
    }
    const double gesTsd = ma.GesTsd();
    double v = 0;
    QString format = QStringLiteral("#,##0.0");
    switch (col) {
    case kkKontakte:
        if (vf == vfRaw)
            return a;
        return QStringLiteral("%1 .. %2").arg(a).arg(b);
    // Under sepAll each class is one contact number, so class index k and separator k mean the
    // same boundary.
    case kkSep: return GetKKSep(index);
    case kkBar:
        v = SafeDiv(sum(a, b, false) * 100, t.MaxSum);
        // One stroke per two percent: 25 % gives 12 strokes, the largest class 50.
        if (vf == vfCooked1)
            return QString(qint32(v) / 2, u'|');
        format = QStringLiteral("#,##0");
        break;
    case kkRWTsd:
        v = sum(a, b, false) * gesTsd;
        format = QStringLiteral("#,##0");
        break;
    case kkRWPro: v = SafeDiv(sum(a, b, false) * 100, ges); break;
    case kkKumRwTsd:
        // Summing from a to the end counts the persons reached at least a times.
        v = sum(a, -1, false) * gesTsd;
        format = QStringLiteral("#,##0");
        break;
    case kkKumRwPro: v = SafeDiv(sum(a, -1, false) * 100, ges); break;
    case kkKonAnt: v = SafeDiv(sum(a, b, true) * 100, sum(1, -1, true)); break;
    case kkKumKonAnt: v = SafeDiv(sum(a, -1, true) * 100, sum(1, -1, true)); break;
    }
    return vf == vfRaw ? QVariant(v) : QVariant(FormatFloat(format, v));
}

TMAPID TMAPlanFace::GetKKMasterPID() const {
    TMAPID best = 0;
    qint32 bestHigh = 0;
    for (TMAPID pid = 0; pid <= MAPIDMax; ++pid) {
        const qint32 high = qint32(KKTable(pid, true).K.size()) - 1;
        // The plan with the highest contact number wins; on a tie the lower ID stays, and without
        // contacts the answer is 0.
        if (high > bestHigh) {
            best = pid;
            bestHigh = high;
        }
    }
    return best;
}

QString TMAPlanFace::GetKKText(TMAPID pid) const {
    QStringList lines;
    lines << QStringLiteral("MA-Kontaktklassen: ") + AskMAPlanName(pid);
    lines << QStringLiteral("MA-Gruppe: ") + GetBasisStr(GID, vfRaw);
    lines << QString();
    QStringList head;
    for (int c = 0; c < KKColCount; ++c)
        if (c != kkSep && KKCols.Contains(TKKCol(c)))
            head << KKColCaption(TKKCol(c));
    lines << head.join(u'\t');
    for (qint32 k = 0; k < GetKKCount(pid, false); ++k) {
        QStringList cells;
        // The same column test as for the heading keeps cells and captions aligned.
        for (int c = 0; c < KKColCount; ++c)
            if (c != kkSep && KKCols.Contains(TKKCol(c)))
                cells << GetKKValue(pid, false, k, TKKCol(c), vfCooked1).toString();
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TMAPlanFace::KKToClipBoard(TMAPID pid) const { ClipboardSetText(GetKKText(pid)); }
