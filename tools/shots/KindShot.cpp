// tools/shots/KindShot.cpp
// Draws the newspapers report, the summary and the MA group report of a plan on the full demo
// data: Bayern booked with the first newspapers that have a price; and the cost, distribution and
// insertion plans of Bayern with its first 40 such newspapers booked, three dates each. Writes
// every page of each into a PDF and page 1 into a PNG. Not a test (run by hand, see the README):
//   KindShot <data folder> <output folder>
#include "ShotState.h"
#include "ReportFiles.h"
#include "gebiete/unGFace.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "kosten/unKFace.h"
#include "streu/unStreuFace.h"
#include "gui/unGuiUtils.h"
#include "schalt/unSchaltFace.h"
#include "zielgruppen/unMAGReport.h"
#include "maplan/unMAPlanFace.h"
#include "zeitungen/unZFace.h"
#include "plan/unPlan.h"
#include "booking/unBookingReports.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "tot/unTotReport.h"
#include "views/unGView.h"
#include "views/unZView.h"
#include "zeitungen/unZAReport.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: KindShot <data folder> <output folder>\n");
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

    const QString stateName = ShotState(plan.GView(), QStringLiteral("Bayern"));
    for (const auto& b : plan.GView().Basen)
        if (b && b->Art() == gaLand && b->Name() == stateName)
            plan.GView().SetBelegung(*b, true);
    plan.GView().CompleteBelegung();
    TGFace g{plan};
    TZFace z{plan};
    g.SetNew();
    z.SetNew();
    // The newspapers of the booked areas with a price, in the table's order.
    std::vector<qint32> priced;
    for (const auto& r : z.Rows())
        if (const TZBasis* b = static_cast<TZRow*>(r.get())->Basis; b->Preis() > 0)
            priced.push_back(b->Code());
    const auto book = [&priced](TPlan& p, std::size_t n, int dates) {
        for (std::size_t i = 0; i < std::min(n, priced.size()); ++i)
            p.ZView().SetBelegung(*p.ZView().GetBasis(priced[i]), true, true);
        if (dates > 0)
            for (int i = 0; i < p.ZView().BuchungenCount(); ++i)
                p.ZView().SetFrequenz(*p.ZView().GetBuchung(i), dates);
    };
    book(plan, 4, 0);
    g.Unlock();
    z.Unlock();

    // A planner's group: the first answers of the survey's first question, living in the area.
    auto group = plan.MAView().NewGroup();
    group->ID = plan.MAView().GetNewGID();
    group->Name = QStringLiteral("Leser in Bayern");
    group->Art = mgWohnort1;
    auto* leaf = group->Node->AddNode(std::make_unique<TMANode>());
    for (qint32 i = 0; i < std::min<qint32>(3, survey->ItemCount()); ++i)
        leaf->AddMAItem(survey->Item(i));
    const qint32 gid = plan.MAView().AddGroup(std::move(group))->ID;

    SetReportFootFunc([] {
        return TReportFootTexts{QStringLiteral("Orv 4 - Ausgabe 17.12.2026"),
                                TReg::FootLeft2(QStringLiteral("MA Demo")), TReg::NewPlanName()};
    });
    bool ok = true;
    auto write = [&](TCustomReport& r, const char* name) {
        r.Build();
        std::printf("%s: %d pages\n", name, r.PageCount());
        ok = WriteReportFiles(r, out.filePath(QStringLiteral("report-%1.pdf").arg(QString::fromUtf8(name))),
                              out.filePath(QStringLiteral("report-%1.png").arg(QString::fromUtf8(name)))) &&
             ok;
    };
    TZAReport za(z);
    za.ZA().Level = 1;
    write(za, "za");
    TTotReport tot(plan, z, g);
    write(tot, "tot");
    TMAPlanFace maPlan(plan);
    TMAGReport mag(maPlan);
    mag.MAG().SetGroup(gid);
    write(mag, "mag");

    TPlan booked(*survey, QStringLiteral("Ausgabe 17.12.2026"));
    booked.SetNew(false);
    booked.ZView().SetBuchAuto(false);
    for (const auto& b : booked.GView().Basen)
        if (b && b->Art() == gaLand && b->Name() == stateName)
            booked.GView().SetBelegung(*b, true);
    booked.GView().CompleteBelegung();
    book(booked, 40, 3);
    TKFace k{booked};
    TStreuFace s{booked};
    TSchaltFace sch{booked};
    k.SetNew();
    s.SetNew();
    sch.SetNew();
    k.NewRows();
    s.NewRows();
    sch.NewRows();
    for (TFace* f : std::initializer_list<TFace*>{&k, &s, &sch})
        f->Unlock();
    TKOReport ko(k);
    write(ko, "ko");
    TStrReport str(s);
    write(str, "str");
    TSchReport schr(sch);
    write(schr, "sch");
    return ok ? 0 : 1;
}
