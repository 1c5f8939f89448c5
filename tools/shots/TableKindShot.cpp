// tools/shots/TableKindShot.cpp
// Draws the publisher addresses, MA plans, contact classes and locations reports of a plan on the
// full demo data: Bayern booked with its first four newspapers that have a price (representations
// of Nielsen area IV), two MA plans filled, three locations of Bayern's municipalities. Writes
// every page of each into a PDF and page 1 into a PNG. Not a test (run by hand, see the README):
//   TableKindShot <data folder> <output folder>
#include "ShotState.h"
#include "ReportFiles.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "orte/unOGFace.h"
#include "makk/unMAKKReport.h"
#include "maplan/unMAPReport.h"
#include "maplan/unMAPlanFace.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "orte/unSTAReport.h"
#include "survey/unMAData.h"
#include "vad/unVADReport.h"
#include "views/unGView.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <QApplication>
#include <QDir>

#include <algorithm>

#include <cstdio>

// Turns one plan into four reports. The stores and the survey are opened first, the plan is built
// on them, and three row sets over that plan are filled in turn: z for newspapers, m for MA plans,
// o for locations. The address report then draws from z, the MA plan and contact class reports
// share m, and the locations report draws from o. A picture that fails does not stop the later
// ones; it only turns the exit code into 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: TableKindShot <data folder> <output folder>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    InitFormatSettings(TFormatSettings::German());
    InstallFontSubstitutes();
    OpenZStore(data.filePath(QStringLiteral("orvz.dat")));
    OpenGStore(data.filePath(QStringLiteral("orvg.dat")));
    const auto survey = TMAData::Open(data.filePath(QStringLiteral("orvm.dat")));
    TPlan plan(*survey, QStringLiteral("Ausgabe 17.12.2026"));
    plan.SetNew(false);

    TGBasis* bayern = nullptr;
    const QString stateName = ShotState(plan.GView(), QStringLiteral("Bayern"));
    for (const auto& b : plan.GView().Basen)
        if (b && b->Art() == gaLand && b->Name() == stateName)
            bayern = b.get();
    // With no state in the data set ShotState hands back the name it was given, so the loop finds
    // nothing and bayern stays null.
    if (!bayern)
        return 1;
    plan.GView().SetBelegung(*bayern, true);
    plan.GView().CompleteBelegung();
    plan.ZView().SetBuchAuto(false);
    plan.ZView().Setup->Nielsens = TNielsens{ni4};
    TZFace z{plan};
    z.SetNew();
    // The papers are collected first and booked in a second loop, so that no booking is made while
    // the rows are being walked. Fewer than four matches simply give fewer bookings.
    std::vector<TZBasis*> papers;
    for (const auto& r : z.Rows())
        if (TZBasis* b = static_cast<TZRow*>(r.get())->Basis;
            papers.size() < 4 && b->Preis() > 0 && plan.MAView().Data().GetState(b->Code()) != msNo)
            papers.push_back(b);
    for (TZBasis* b : papers)
        plan.ZView().SetBelegung(*b, true, true);
    z.Unlock();

    TMAPlanFace m{plan};
    m.SetNew();
    m.NewRows();
    m.Unlock();
    for (TFieldRow* r : m.AllRows()) {
        r->SetValue(m.Fields.GetField(MAPlanFID0 + 1), 6);
        r->SetValue(m.Fields.GetField(MAPlanFID0 + 2), 3);
    }
    // 0x1FF sets the nine lowest bits, 0 to 8.
    m.KKCols = TKKCols::FromBits(0x1FF);

    TOGFace o{plan};
    o.SetNew();
    o.NewRows();
    // The three districts with the most municipalities, eight of each.
    std::vector<TGBasis*> kreise = bayern->Kreise;
    // Sorts a copy, so the state's own order stays as it is. The stable sort keeps districts of
    // equal size in their given order, which makes the choice repeatable.
    std::stable_sort(kreise.begin(), kreise.end(),
                     [](const TGBasis* a, const TGBasis* b) { return a->Children.size() > b->Children.size(); });
    for (std::size_t i = 0; i < 3 && i < kreise.size(); ++i) {
        o.AddBasis()->OBasis()->SetName(QStringLiteral("Standort ") + kreise[i]->Name());
        std::vector<TGBasis*> members;
        for (TGBasis* g : kreise[i]->Children)
            if (g->Art() == gaGem && members.size() < 8)
                members.push_back(g);
        // The call names no location, so it has to follow the AddBasis of the same pass.
        o.SetBasen(members, true);
    }
    o.NewRows();
    // Rows without a location or without members are skipped, as front() needs at least one child.
    // The first member's code becomes KernGem.
    for (const auto& r : o.Rows())
        if (auto* loc = static_cast<TOGRow&>(*r).OBasis(); loc && !r->Children().empty())
            loc->KernGem = static_cast<TOGRow&>(*r->Children().front()).Basis->Code();
    o.Fields.SetVisible(gvEinw, true);
    o.Unlock();

    SetReportFootFunc([] {
        return TReportFootTexts{QStringLiteral("Orv 4 - Ausgabe 17.12.2026"),
                                TReg::FootLeft2(QStringLiteral("MA Demo")), TReg::NewPlanName()};
    });
    bool ok = true;
    auto write = [&](TCustomReport& r, const char* name) {
        r.Build();
        std::printf("%s: %d pages\n", name, r.PageCount());
        // The files are written before ok is looked at; with ok in front, one failure would skip
        // the remaining reports.
        ok = WriteReportFiles(r, out.filePath(QStringLiteral("report-%1.pdf").arg(QString::fromUtf8(name))),
                              out.filePath(QStringLiteral("report-%1.png").arg(QString::fromUtf8(name)))) &&
             ok;
    };
    TVADReport vad(z);
    // 0x1E sets bits 1 to 4 and leaves bit 0 clear. It is set before write, which builds the
    // report.
    vad.VAD().ColGroups = 0x1E;
    write(vad, "vad");
    TMAPReport map(m);
    write(map, "map");
    TMAKKReport makk(m);
    write(makk, "makk");
    TStaReport sta(o);
    write(sta, "sta");
    return ok ? 0 : 1;
}
