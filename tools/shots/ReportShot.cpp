// tools/shots/ReportShot.cpp
// Draws a report of the engine on the full demo data: the districts of one state with a group of
// columns, the three largest municipalities of each district as a cell of several lines, report
// head and foot. Writes every page into a PDF and page 1 into a PNG. Not a test (run by hand, see
// the README):
//   ReportShot <data folder> <file.pdf> <file.png>
#include "ShotState.h"
#include "AreaReport.h"
#include "ReportFiles.h"
#include "base/unFormat.h"
#include "fields/unGViewFIDs.h"
#include "gui/unGuiUtils.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unReg.h"
#include "survey/unMAView.h"
#include "views/unGView.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint32 GroupEinwohner = 9000;
constexpr qint32 ColGemeinden = 9001;

// The area matrix with one more column: the district's three largest municipalities.
class TShotMatrix : public TAreaMatrix {
public:
    using TAreaMatrix::TAreaMatrix;

    void Build() override {
        TAreaMatrix::Build();
        NewCol(ColGemeinden, QStringLiteral("Größte Gemeinden"), nullptr, true);
    }
    QVariant GetValue(const TMatrixRow& row, const TMatrixCol& col, TValueFormat vf) override {
        if (col.ID != ColGemeinden)
            return TAreaMatrix::GetValue(row, col, vf);
        std::vector<const TGBasis*> gem;
        for (const TGBasis* c : static_cast<const TGRow*>(RowList[std::size_t(row.ID)])->Basis->Children)
            if (c->Art() == gaGem)
                gem.push_back(c);
        std::sort(gem.begin(), gem.end(),
                  [](const TGBasis* a, const TGBasis* b) { return a->Gebiet.DtEinw() > b->Gebiet.DtEinw(); });
        QStringList names;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, gem.size()); ++i)
            names << gem[i]->Name();
        return names.join(QLatin1Char(';'));
    }
};

class TShotReport : public TCustomReport {
public:
    explicit TShotReport(TGFace& face) : TCustomReport(std::make_unique<TShotMatrix>(face)), Face(face) { SetNew(); }
    TGFace& Face;
    void SetNew() override { Init(0, QStringLiteral("Gebietsauswahl")); }
    int GetWidth(const TMatrixCol* col) override {
        if (!col)
            return 120;
        return col->ID == ColGemeinden ? 110 : Face.Fields.GetWidth(col->ID) * 4;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: ReportShot <data folder> <file.pdf> <file.png>\n");
        return 2;
    }
    const QDir data(QString::fromLocal8Bit(argv[1]));
    InitFormatSettings(TFormatSettings::German());
    InstallFontSubstitutes();
    OpenZStore(data.filePath(QStringLiteral("orvz.dat")));
    OpenGStore(data.filePath(QStringLiteral("orvg.dat")));

    TGView view{CurrentMAView()};
    view.SetNew();
    const QString stateName = ShotState(view, QStringLiteral("Niedersachsen"));
    for (const auto& b : view.Basen)
        if (b && b->Art() == gaLand && b->Name() == stateName)
            view.SetBelegung(*b, true);
    TGFace face{view};
    face.SetNew();
    for (qint32 id : {gvAuflage, gvLWertProzent, gvMarktAnt, gvMANetto, gvHaushAbd})
        face.Fields.SetVisible(id, false);
    for (qint32 id : {gvKennziffer, gvDtEinw, gvDtEinwAb14, gvDtHaushalte})
        face.Fields.SetVisible(id, true);
    face.SetArt(gaKreis);
    face.FilterByBelegung();

    TShotReport report(face);
    static_cast<TShotMatrix&>(report.Matrix()).Groups = {
        {GroupEinwohner, QStringLiteral("Einwohner und Haushalte"), {gvDtEinw, gvDtEinwAb14, gvDtHaushalte}}};
    report.Params.Head = QStringLiteral("#F1Gebietsauswahl %1\r\n#F0Kreise und kreisfreie Städte mit ihren größten "
                                        "Gemeinden")
                             .arg(stateName);
    report.Params.Foot = QStringLiteral("Einwohner und Haushalte nach den Demo-Daten (orvg.dat).\r\n"
                                        "Gemeinden nach der Zahl ihrer Einwohner.");
    report.Params.PageHeadLeft = QStringLiteral("Mediaplanung Tageszeitungen");
    report.Params.PageHeadRight = QStringLiteral("Beispiel GmbH");
    report.Params.ShowFileName = true;
    // Widths as a planner drags them in the preview.
    report.Params.SetWidth(-1, 1500);
    report.Params.SetWidth(gvKennziffer, 650);
    SetReportFootFunc([] {
        return TReportFootTexts{QStringLiteral("Orv 4 - Ausgabe 17.12.2026"),
                                TReg::FootLeft2(QStringLiteral("MA Demo")), TReg::NewPlanName()};
    });
    report.Build();
    std::printf("%d rows, %d pages\n", int(report.Matrix().Rows.size()), report.PageCount());

    return WriteReportFiles(report, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
