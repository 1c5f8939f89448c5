// tables/columns/foMACols.cpp
#include "columns/foMACols.h"

#include "survey/unMAView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the dialog's three tick lists and turns their ticks into survey result columns. SetValues
// has to run before an OK can make anything, because Confirm needs the view it stores. The tags on
// the list items carry the group's ID, the result kind and the insertion mode from filling to
// Confirm. Confirm leaves the columns in Cols until the caller moves them out.
constexpr int HelpMACols = 1670;

// Caption holds raw UTF-8 bytes, so it has to go through QString::fromUtf8 before it is shown, or
// the umlauts and "Ø" break.
struct TKind {
    TMAResult Result;
    const char* Caption;
};

// The kinds the area tables offer first: the group's own size in the area.
constexpr TKind AreaKinds[] = {{mrZGPro, "Zielgruppe[%]"},
                               {mrZGTsd, "Zielgruppe[Tsd]"},
                               {mrZGFal, "Zielgruppe[Fälle]"},
                               {mrZGInt, "Zielgruppe[Interviews]"},
                               {mrZGInd, "Zielgruppenindex"}};
constexpr TKind ReachKinds[] = {{mrNRWPro, "Netto-Reichweite[%]"},     {mrNRWTsd, "Netto-Reichweite[Tsd]"},
                                {mrNRWFal, "Netto-Reichweite[Fälle]"}, {mrBRWPro, "Brutto-Reichweite[%]"},
                                {mrBRWTsd, "Brutto-Reichweite[Tsd]"},  {mrBRWFal, "Brutto-Reichweite[Fälle]"},
                                {mrKonNut, "Kontakte pro Nutzer"}};
// The kinds only the newspaper and booking tables offer: they need a newspaper's price or title.
constexpr TKind PaperKinds[] = {{mrAffin, "Affinität"}, {mrTKP, "TKP[€]"}};
constexpr TKind MoreKinds[] = {
    {mrWLKPro, "WLK[%]"},       {mrWLKTsd, "WLK [Tsd]"},         {mrWLKFal, "WLK[Fälle]"},
    {mrKLKPro, "Kernleser[%]"}, {mrKLKTsd, "Kernleser [Tsd]"},   {mrKLKFal, "Kernleser[Fälle]"},
    {mrAlter, "Ø Alter"},       {mrEink, "Ø Nettoeinkommen[€]"}, {mrHHEink, "Ø HH-Nettoeinkommen[€]"}};

} // namespace

TfrmMACols::TfrmMACols(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmMACols"), QStringLiteral("MA-Spalten erzeugen"), HelpMACols, QSize(640, 540),
                 parent) {
    clbGruppen = new QListWidget(this);
    clbGruppen->setObjectName(QStringLiteral("clbGruppen"));
    clbTypen = new QListWidget(this);
    clbTypen->setObjectName(QStringLiteral("clbTypen"));
    clbSchaltungen = new QListWidget(this);
    clbSchaltungen->setObjectName(QStringLiteral("clbSchaltungen"));
    AddCheckItem(*clbSchaltungen, QStringLiteral("Eine (1)"), msOne);
    AddCheckItem(*clbSchaltungen, QStringLiteral("Nach Plan"), msPlan);
    AddCheckItem(*clbSchaltungen, QStringLiteral("Zuwachs für Plan (Z)"), msPlus);
    // The row height is measured on row 0, so the modes must already be in the list. The limit is
    // four such rows for three entries.
    clbSchaltungen->setMaximumHeight(clbSchaltungen->sizeHintForRow(0) * 4);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Zielgruppen"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Typen"), this), 0, 1);
    // Spans the three grid rows on the left, beside the kinds list, the label and the modes list
    // on the right.
    grid->addWidget(clbGruppen, 1, 0, 3, 1);
    grid->addWidget(clbTypen, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Schaltungen"), this), 2, 1);
    grid->addWidget(clbSchaltungen, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(ButtonRow());
}

void TfrmMACols::SetValues(const TMAView& view, bool areas) {
    // Only the address is kept, and Confirm reads the view again for the column names, so it must
    // still exist at OK.
    MAView = &view;
    clbGruppen->clear();
    for (const auto& g : view.Groups())
        AddCheckItem(*clbGruppen, g->Name, g->ID);
    clbTypen->clear();
    const auto add = [this](const auto& kinds) {
        for (const TKind& k : kinds)
            AddCheckItem(*clbTypen, QString::fromUtf8(k.Caption), k.Result);
    };
    if (areas)
        add(AreaKinds);
    // The order of these calls is the order in the list, and Confirm makes the columns of a group
    // in that same order.
    add(ReachKinds);
    if (!areas)
        add(PaperKinds);
    add(MoreKinds);
    // The areas know no insertions of their own: their columns follow the plan.
    SetChecked(*clbSchaltungen, msOne, !areas);
    SetChecked(*clbSchaltungen, msPlan, areas);
    SetChecked(*clbSchaltungen, msPlus, false);
    // A disabled list still counts: Confirm reads its ticks, so for areas "Nach Plan" is the
    // single mode it finds.
    clbSchaltungen->setEnabled(!areas);
}

void TfrmMACols::Confirm() {
    // Columns of an earlier OK that were not taken go here, so that they do not mix with the new
    // ones.
    Cols.clear();
    if (!MAView)
        return;
    const std::vector<int> modes = CheckedTags(*clbSchaltungen);
    const auto add = [this](int gid, int kind, int mode) {
        auto f = std::make_unique<TMAField>();
        f->GId = gid;
        f->MAResult = TMAResult(kind);
        f->Schaltung = TMASchaltung(mode);
        f->Properties.Include(fpPos);
        // SetName gets only the view and SetFormat nothing, so group, kind and mode have to be in
        // the field before these calls.
        f->SetName(*MAView);
        f->SetFormat();
        Cols.push_back(std::move(f));
    };
    // Groups run outermost, then kinds, then modes. Two groups, three kinds without affinity and
    // two modes give 2 × 3 × 2 = 12 columns, the first six for the first group.
    for (int gid : CheckedTags(*clbGruppen)) {
        for (int kind : CheckedTags(*clbTypen)) {
            // Affinity gets one column per group whatever modes are ticked: with "Eine (1)" and
            // "Nach Plan" both ticked, a group still gets one affinity column, not two.
            if (kind == mrAffin) {
                add(gid, kind, msOne);
                continue;
            }
            for (int mode : modes)
                add(gid, kind, mode);
        }
    }
}
