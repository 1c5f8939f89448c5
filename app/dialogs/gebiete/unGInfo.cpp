// app/dialogs/gebiete/unGInfo.cpp
#include "dialogs/gebiete/unGInfo.h"

#include "base/unFormat.h"
#include "fields/unGViewFIDs.h"
#include "plan/unPlan.h"
#include "views/unGView.h"
#include "views/unOView.h"

#include <set>

namespace {

// Titles and editions with no more than this share of the area's circulation are left out.
constexpr double MinAnteil = 0.01;

// Keys are stored as numbers and lose leading zeros; the padding restores them: 2000000 becomes
// 02000000.
QString GKZText(qint32 gkz) { return QStringLiteral("%1").arg(gkz, 8, 10, QChar(u'0')); }
// Likewise with five digits: 1067 becomes 01067.
QString PLZText(qint32 plz) { return QStringLiteral("%1").arg(plz, 5, 10, QChar(u'0')); }

// The area a member of a location stands for; any other area itself.
const TGBasis* OwnArea(const TGBasis& b) {
    // A member whose GetGBasis gives null falls through and stands for itself.
    if (const auto* c = dynamic_cast<const TOBasisChild*>(&b))
        if (const TGBasis* real = c->GetGBasis())
            return real;
    return &b;
}

// The column of the area catalogue as the area table shows it in its second form; empty when the
// catalogue lacks it.
QString Shown(const TPlan& plan, const TGBasis& b, qint32 fid) {
    const TField* f = plan.GView().Fields.GetField(fid);
    return f ? b.GetValue(*f, vfCooked2).toString() : QString();
}

// Every area above b, depth first, each once (the hierarchy may join again above, or, in damaged
// data, run in a circle).
void AddParents(const TGBasis& b, std::set<const TGBasis*>& seen, QStringList& lines) {
    for (const TGBasis* p : b.Parents) {
        // A parent met before is skipped together with everything above it, which was handled
        // then. This also ends a circle.
        if (!seen.insert(p).second)
            continue;
        // The nation gets no line, but the climb goes on through it.
        if (p->Art() != gaNation)
            lines << GebietsArtName(p->Art()) + QStringLiteral(": ") + p->Name();
        // Called after the parent's own line, so the lines run from the nearest level upwards.
        AddParents(*p, seen, lines);
    }
}

// Climbs through all parents at any depth. An area does not count as below itself, so callers test
// for equality first; seen stops repeated paths and circles.
bool IsBelow(const TGBasis& b, const TGBasis& above, std::set<const TGBasis*>& seen) {
    for (const TGBasis* p : b.Parents) {
        if (p == &above)
            return true;
        if (seen.insert(p).second && IsBelow(*p, above, seen))
            return true;
    }
    return false;
}

// Whether the place of the postcode-place record lies within the area.
bool PlaceWithin(const TPlan& plan, const TGBasis& area, const TPLZOrt& place) {
    // An area made of children holds the place when one child does; without children it holds
    // none.
    if (const auto* o = dynamic_cast<const TOBasis*>(&area)) {
        for (const TGBasis* c : o->Children)
            if (PlaceWithin(plan, *c, place))
                return true;
        return false;
    }
    const TGBasis& a = *OwnArea(area);
    if (a.Art() == gaPLZ) {
        // A postcode area holds every place of its postcode.
        const std::vector<qint32> l = a.GetPLZList(false);
        return !l.empty() && l.front() == place.PLZ();
    }
    // For other levels the record's own area decides: it must be this area or lie below it. A
    // record whose area the view does not know is left out.
    const TGBasis* m = plan.GView().GetBasis(place.Gebiet());
    if (!m)
        return false;
    std::set<const TGBasis*> seen;
    return m == &a || IsBelow(*m, a, seen);
}

QStringList Allgemein(const TPlan& plan, const TGBasis& b) {
    QStringList lines;
    // Relies on the order of the levels in the enumeration: only those from gaLand to gaGem get
    // the key line.
    if (b.Art() >= gaLand && b.Art() <= gaGem)
        lines << QStringLiteral("Kennziffer: ") + GKZText(b.Gebiet.GKZ()) + QStringLiteral(" - ") + b.Name();
    std::set<const TGBasis*> seen;
    // A member of a location is replaced by its real area here, so the levels listed are those
    // above that area.
    AddParents(*OwnArea(b), seen, lines);
    const std::pair<const char*, qint32> values[] = {{"Dt. Einwohner: ", gvDtEinw},
                                                     {"Dt. Einwohner 14+: ", gvDtEinwAb14},
                                                     {"Dt.spr. Einwohner 14+: ", gvLWertEinw},
                                                     {"Dt. Haushalte: ", gvDtHaushalte},
                                                     {"PLZ-Bereich: ", gvPLZBereich}};
    // The caption is written even when the catalogue lacks the column; the value is then empty.
    for (const auto& [caption, fid] : values)
        lines << QString::fromUtf8(caption) + Shown(plan, b, fid);
    return lines;
}

QStringList Orte(const TPlan& plan, const TGBasis& b) {
    QStringList lines;
    const bool withGKZ = b.Art() != gaGem;
    // The store is asked by postcode and can give several places for one, including places outside
    // the area, so each is tested. A line reads like 20095;Hamburg;02000000, without the last part
    // for a gaGem area.
    for (qint32 plz : b.GetPLZList(true))
        for (const TPLZOrt o : TRecs<TPLZOrt>(GStore().Get(gkPLZOrt, qint64(plz)))) {
            if (!PlaceWithin(plan, b, o))
                continue;
            QString line = PLZText(plz) + u';' + GStr(o.Name());
            if (withGKZ)
                line += u';' + GKZText(o.GKZ());
            lines << line;
        }
    return lines;
}

QStringList Auflagen(const TPlan& plan, const TGBasis& b, TAuflageLevel level) {
    QStringList lines;
    qint64 total = 0;
    for (const TAuflageItem& i : plan.GetAuflageItems(b, level, false, false)) {
        // Added before the share is tested, so the total also covers the titles too small for a
        // line and can exceed what the listed ones add up to.
        total += i.Auflage;
        // Anteil is a fraction: 0.125 is written as 12.5 percent, and a share of exactly 0.01 gets
        // no line. The tab puts the name into its own column.
        if (i.Anteil > MinAnteil)
            lines << FormatFloat(QStringLiteral("00.0 %"), i.Anteil * 100) + u'\t' + i.Name;
    }
    // The blank line separates the list from the total, which is written even when nothing is
    // listed.
    if (!lines.isEmpty())
        lines << QString();
    lines << QStringLiteral("Auflage im Markt: ") + FormatFloat(QStringLiteral("#,##0"), double(total));
    return lines;
}

} // namespace

QString GInfoPageCaption(TGInfoPage page) {
    switch (page) {
    case ipAllgemein: return QStringLiteral("Allgemein");
    case ipPLZ: return QStringLiteral("PLZ");
    case ipTitel1: return QStringLiteral("Titelebene 1");
    case ipTitel2: return QStringLiteral("Titelebene 2");
    case ipAusgaben: return QStringLiteral("Ausgaben");
    }
    return {};
}

// The name comes from the catalogue's name column in its third form; without that column the plain
// name is used.
QString GInfoName(const TPlan& plan, const TGBasis& area) {
    const TField* name = plan.GView().Fields.GetField(gvName);
    return GebietsArtName(area.Art()) + QStringLiteral(": ") +
           (name ? area.GetValue(*name, vfCooked3).toString() : area.Name());
}

// Picks the builder of the page; the three circulation pages share one and differ only in the
// level. A value outside the enumeration gives no lines.
QStringList GInfoLines(const TPlan& plan, const TGBasis& area, TGInfoPage page) {
    switch (page) {
    case ipAllgemein: return Allgemein(plan, area);
    case ipPLZ: return Orte(plan, area);
    case ipTitel1: return Auflagen(plan, area, lvTitel1);
    case ipTitel2: return Auflagen(plan, area, lvTitel2);
    case ipAusgaben: return Auflagen(plan, area, lvAusgabe);
    }
    return {};
}
