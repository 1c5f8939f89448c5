// tables/columns/foGfKCols.cpp
#include "columns/foGfKCols.h"

#include "gui/unAppError.h"
#include "refdata/unGData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turns ticks for years and kinds into one TGfKField per combination. A fixed table of five pages
// feeds the constructor, which builds a tab with a check list for each page. Init fills the years
// and clears the kinds; until it has run there is no year to tick. A changed tick reruns UpdateOK,
// so OK is open only while both a year and a kind are ticked. Confirm has Generate build the
// fields into Cols, where they wait until the caller moves them out with TakeCols.
constexpr int HelpGfKCols = 1880;

// One line of a list. The caption serves twice: as the text to tick and as the start of the
// generated column's name.
struct TKind {
    TGfKTyp Typ;
    const char* Caption;
};

struct TPage {
    const char* Name;    // the list's object name
    const char* Caption; // the page's caption
    std::vector<TKind> Kinds;
};

// Built on the first call and kept for the rest of the run, so the reference handed out stays
// valid. The order here sets the order of the tabs, of their lines and of the generated columns.
const std::array<TPage, 5>& Pages() {
    static const std::array<TPage, 5> pages{{
        {"clbGem",
         "Gemeinden: Kaufkraft",
         {{gfkGEinw, "Einwohner"},
          {gfkGEinwFort, "Einw. GfK Fortschr."},
          {gfkGEinwPM, "Einw. [‰]"},
          {gfkGHH, "Haushalte"},
          {gfkGHHPM, "Haushalte [‰]"},
          {gfkGKKPM, "Kaufkraft [‰]"},
          {gfkGKK, "Kaufkraft [Mio €]"},
          {gfkGKKEinw, "Kaufkraft [€/Einw.]"},
          {gfkGKKEinwInd, "Einw.-Kaufkraftindex"},
          {gfkGKKHH, "Kaufkraft [€ pro HH]"},
          {gfkGKKHHInd, "HH-Kaufkraftindex"}}},
        {"clbKrs1",
         "Kreise 1: Allgemein",
         {{gfkK1Flaeche, "Fläche [qkm]"},
          {gfkK1Einw, "Einwohner"},
          {gfkK1EinwPM, "Einw. [‰]"},
          {gfkK1KK, "Kaufkraft [Mio €]"},
          {gfkK1KKPM, "Kaufkraft [‰]"},
          {gfkK1EHU, "Einzelhandelsumsatz [Mio €]"},
          {gfkK1EHUPM, "Einzelhandelsumsatz [‰]"},
          {gfkK1BDichte, "Einw. pro qkm"},
          {gfkK1KKEinwInd, "Einw.-Kaufkraftindex"},
          {gfkK1EHUInd, "Einzelhandelsumsatz Index"}}},
        {"clbKrs2",
         "Kreise 2: Industrie",
         {{gfkK2IBetr, "Industrie-Betriebe"},
          {gfkK2IBesch, "Industrie-Beschäftigte"},
          {gfkK2IUmsatz, "Industrie-Umsatz [Mio €]"},
          {gfkK2InvGes, "Investitionen Gesamt [Tsd €]"},
          {gfkK2InvMasch, "Investitionen Maschinen [Tsd €]"},
          {gfkK2IPotPM, "Industrie-Potential [‰]"},
          {gfkK2PKW, "PKW-Bestand"},
          {gfkK2IDichte, "Industrie-Dichte"},
          {gfkK2PKWDichte, "PKW-Dichte"}}},
        {"clbKrs3",
         "Kreise 3: Bevölkerung",
         {{gfkK3W, "Einw. weibl."},
          {gfkK3W0, "Einw. weibl. -14"},
          {gfkK3W15, "Einw. weibl. 15-29"},
          {gfkK3W30, "Einw. weibl. 30-49"},
          {gfkK3W50, "Einw. weibl. 50-64"},
          {gfkK3W65, "Einw. weibl. 65-74"},
          {gfkK3W75, "Einw. weibl. 75+"},
          {gfkK3M, "Einw. männl."},
          {gfkK3M0, "Einw. männl. -14"},
          {gfkK3M15, "Einw. männl. 15-29"},
          {gfkK3M30, "Einw. männl. 30-49"},
          {gfkK3M50, "Einw. männl. 50-64"},
          {gfkK3M65, "Einw. männl. 65-74"},
          {gfkK3M75, "Einw. männl. 75+"},
          {gfkK3GGK0, "Gemeinde -5 Tsd."},
          {gfkK3GGK5, "Gemeinde 5-20 Tsd."},
          {gfkK3GGK20, "Gemeinde 20-100 Tsd."},
          {gfkK3GGK100, "Gemeinde 100+ Tsd."}}},
        {"clbKrs4",
         "Kreise 4: Bautätigkeit",
         {{gfkK4BauWG, "Bau Wohngebäude"},
          {gfkK4BauWFl, "Bau Wohnfläche [Tsd. qm]"},
          {gfkK4BauWW, "Bau Wohnungen"},
          {gfkK4BauNWG, "Bau Nichtwohngebäude"},
          {gfkK4BauWKo, "Bau Wohnungen [Tsd. €]"},
          {gfkK4BauNWKo, "Bau Nichtwohngebäude [Tsd. €]"},
          {gfkK4BauNWRa, "Bau Nichtwohngebäude [Tsd. cbm]"},
          {gfkK4W, "Wohnungsbestand"},
          {gfkK4WBF, "Wohnungen Fertigstellungen"},
          {gfkK4W1R, "Wohnungen 1-2 Räume"},
          {gfkK4W3R, "Wohnungen 3 Räume"},
          {gfkK4W4R, "Wohnungen 4 Räume"},
          {gfkK4W5R, "Wohnungen 5-6 Räume"},
          {gfkK4W7R, "Wohnungen 7+ Räume"},
          {gfkK4WR, "Wohnräume"},
          {gfkK4WFl, "Wohnfläche [Tsd. qm]"},
          {gfkK4WG, "Wohngebäude"},
          {gfkK4WG1, "Wohngebäude 1 Wohnung"},
          {gfkK4WG2, "Wohngebäude 2 Wohnungen"},
          {gfkK4WG3, "Wohngebäude 3+ Wohnungen"},
          {gfkK4W1RP, "Wohnungen 1-2 Räume [%]"},
          {gfkK4W3RP, "Wohnungen 3 Räume[%]"},
          {gfkK4W4RP, "Wohnungen 4 Räume[%]"},
          {gfkK4W5RP, "Wohnungen 5-6 Räume[%]"},
          {gfkK4W7RP, "Wohnungen 7+ Räume[%]"},
          {gfkK4WG1P, "Wohngebäude 1 Wohnung[%]"},
          {gfkK4WG2P, "Wohngebäude 2 Wohnungen[%]"},
          {gfkK4WG3P, "Wohngebäude 3+ Wohnungem[%]"}}},
    }};
    return pages;
}

} // namespace

TfrmGfKCols::TfrmGfKCols(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmGfKCols"), QStringLiteral("GfK-Spalten erzeugen"), HelpGfKCols,
                 QSize(780, 560), parent) {
    clbJahre = new QListWidget(this);
    clbJahre->setObjectName(QStringLiteral("clbJahre"));
    clbJahre->setMaximumWidth(110);
    pgcTypen = new QTabWidget(this);
    pgcTypen->setObjectName(QStringLiteral("pgcTypen"));
    for (std::size_t p = 0; p < Pages().size(); ++p) {
        const TPage& page = Pages()[p];
        auto* sheet = new QWidget(pgcTypen);
        auto* list = new QListWidget(sheet);
        list->setObjectName(QString::fromUtf8(page.Name));
        // The kind travels as the line's tag; Generate reads it back from Qt::UserRole.
        for (const TKind& k : page.Kinds)
            AddCheckItem(*list, QString::fromUtf8(k.Caption), k.Typ);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->addWidget(new QLabel(QStringLiteral("Typen"), sheet));
        sheetLayout->addWidget(list, 1);
        pgcTypen->addTab(sheet, QString::fromUtf8(page.Caption));
        // Same index as in Pages(), whose five entries match the size of clbTypen; a sixth page
        // needs both arrays enlarged.
        clbTypen[p] = list;
        // Connected after the list is filled, so adding the lines does not run UpdateOK.
        connect(list, &QListWidget::itemChanged, this, [this] { UpdateOK(); });
    }
    // The years count too: OK only while a column would arise.
    connect(clbJahre, &QListWidget::itemChanged, this, [this] { UpdateOK(); });

    auto* years = new QVBoxLayout;
    years->addWidget(new QLabel(QStringLiteral("Jahre"), this));
    years->addWidget(clbJahre, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(years);
    top->addWidget(pgcTypen, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(ButtonRow());
    // No year is listed before Init, so OK starts out disabled.
    UpdateOK();
}

void TfrmGfKCols::Init() {
    // Filling and clearing could otherwise run UpdateOK for single lines; with the signals held
    // back it runs once, at the end.
    const QSignalBlocker block(clbJahre);
    clbJahre->clear();
    QStringList years = GfKYears();
    std::reverse(years.begin(), years.end());
    // The count is 0 for the first line only, so just that one is ticked: 2010, 2011, 2012 from
    // GfKYears give 2012 ticked, then 2011 and 2010 unticked.
    for (const QString& y : years)
        AddCheckItem(*clbJahre, y, y.toInt(), clbJahre->count() == 0);
    for (QListWidget* list : clbTypen) {
        const QSignalBlocker b(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    }
    pgcTypen->setCurrentIndex(0);
    UpdateOK();
}

void TfrmGfKCols::showEvent(QShowEvent* event) {
    // The ticks outlast a closing, so the button is matched to them again at each showing.
    UpdateOK();
    TColDialog::showEvent(event);
}

void TfrmGfKCols::Generate() {
    // Columns of an earlier OK that were not taken are destroyed here, so the results of two runs
    // do not mix.
    Cols.clear();
    const std::vector<int> years = CheckedTags(*clbJahre);
    // Page first, then year, then kind: with 2012 and 2011 ticked, a page gives its ticked kinds
    // for 2012 before the first one for 2011.
    for (const QListWidget* list : clbTypen) {
        for (int year : years) {
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem* item = list->item(i);
                if (item->checkState() != Qt::Checked)
                    continue;
                auto f = std::make_unique<TGfKField>();
                f->Jahr = year;
                f->Typ = TGfKTyp(item->data(Qt::UserRole).toInt());
                f->Format = GfKFormat(f->Typ);
                // Ticking "Einwohner" for 2012 gives "Einwohner (GfK 2012)". That caption stands
                // on both the first and the second page, so the name alone does not tell the two
                // columns apart; Typ does.
                f->Name = item->text() + QStringLiteral(" (GfK %1)").arg(year);
                Cols.push_back(std::move(f));
            }
        }
    }
}

void TfrmGfKCols::UpdateOK() {
    // Both sides are needed: years without kinds, or kinds without years, would make Generate
    // yield nothing.
    const bool any = AnyChecked(*clbJahre) &&
                     std::any_of(clbTypen.begin(), clbTypen.end(), [](const QListWidget* l) { return AnyChecked(*l); });
    butOK->setEnabled(any);
}

void TfrmGfKCols::Confirm() { Generate(); }
