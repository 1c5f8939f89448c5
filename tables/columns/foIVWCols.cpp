// tables/columns/foIVWCols.cpp
#include "columns/foIVWCols.h"

#include "gui/unAppError.h"
#include "refdata/unZData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Makes one TIVWField for each combination of ticked quarter, circulation type and day type. Init
// fills the three lists and packs what a line stands for into one integer tag; Confirm unpacks the
// tags into the fields. The two must therefore agree on the packing: year times ten plus quarter,
// and EPaperTag added to the type for e-paper. OK is open only while each list has a tick.
constexpr int HelpIVWCols = 1890;
// The tag of a type's e-paper line: the type plus this.
constexpr int EPaperTag = 100;

struct TType {
    TQATyp Typ;
    const char* Caption;
};
// The types in the order offered; "Frei" is not.
constexpr TType Types[] = {{qaVerbreitung, "Verbreitung"},  {qaVerkauf, "Verkauf"},
                           {qaAbo, "Abonnement"},           {qaEVVerkauf, "EV-Verkauf"},
                           {qaEVLieferung, "EV-Lieferung"}, {qaRemittenden, "Remittenden"},
                           {qaBord, "Bordexemplare"},       {qaSonstVerkauf, "Sonst. Verkauf"},
                           {qaDruck, "Druckauflage"}};
// The types the e-paper figures have.
constexpr TQATyp EPaperTypes[] = {qaVerbreitung, qaVerkauf, qaAbo, qaSonstVerkauf};

// Searches Types from the front; a type not listed there gives an empty text, so the entries of
// EPaperTypes must also stand in Types.
QString TypeCaption(TQATyp typ) {
    for (const TType& t : Types)
        if (t.Typ == typ)
            return QString::fromUtf8(t.Caption);
    return {};
}

// The day types with their short names in a column's name.
constexpr const char* DayCaptions[QATagCount] = {"WT (Mo-Fr)", "WE (Sa)", "Ø"};
// Indexed by the day's tag, like DayCaptions; the leading space separates it from the quarter in
// the name.
constexpr const char* DayNames[QATagCount] = {" WT", " WE", " Ø"};

} // namespace

TfrmIVWCols::TfrmIVWCols(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmIVWCols"), QStringLiteral("IVW-Spalten erzeugen"), HelpIVWCols,
                 QSize(560, 400), parent) {
    clbQuartale = new QListWidget(this);
    clbQuartale->setObjectName(QStringLiteral("clbQuartale"));
    clbTypen = new QListWidget(this);
    clbTypen->setObjectName(QStringLiteral("clbTypen"));
    clbTage = new QListWidget(this);
    clbTage->setObjectName(QStringLiteral("clbTage"));
    for (QListWidget* l : {clbQuartale, clbTypen, clbTage})
        connect(l, &QListWidget::itemChanged, this, [this] { UpdateOK(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Quartale"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Auflagentypen"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tage"), this), 0, 2);
    grid->addWidget(clbQuartale, 1, 0);
    grid->addWidget(clbTypen, 1, 1);
    grid->addWidget(clbTage, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("EP = E-Paper"), this), 2, 1);
    grid->setRowStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(ButtonRow());
    UpdateOK();
}

void TfrmIVWCols::Init() {
    // Held back for all three lists, so UpdateOK runs once at the end and not on half-filled
    // lists.
    const QSignalBlocker q(clbQuartale), t(clbTypen), d(clbTage);
    clbQuartale->clear();
    const TRecs<TQAuflage> periods(ZStore().Get(zkQAuflage, 0));
    // Backwards, so the last stored period comes first; with no periods the loop starts at -1 and
    // adds nothing.
    for (qint32 i = periods.Count() - 1; i >= 0; --i) {
        const TQAuflage p = periods[i];
        if (!p.Bytes().Holds(2, 3)) // no year and quarter in it
            continue;
        // The third quarter of 2012 gets the tag 20123. The tick depends on the list being empty,
        // not on i, so it lands on the first period that was not skipped.
        AddCheckItem(*clbQuartale, QStringLiteral("%1-%2").arg(p.Jahr()).arg(p.Quartal()), p.Jahr() * 10 + p.Quartal(),
                     clbQuartale->count() == 0);
    }
    clbTypen->clear();
    for (const TType& type : Types)
        AddCheckItem(*clbTypen, QString::fromUtf8(type.Caption), type.Typ, type.Typ == qaVerkauf);
    for (TQATyp typ : EPaperTypes)
        AddCheckItem(*clbTypen, QStringLiteral("EP-") + TypeCaption(typ), EPaperTag + typ);
    clbTage->clear();
    for (int day = 0; day < QATagCount; ++day)
        AddCheckItem(*clbTage, QString::fromUtf8(DayCaptions[day]), day, day == qt3);
    UpdateOK();
}

void TfrmIVWCols::UpdateOK() {
    butOK->setEnabled(AnyChecked(*clbQuartale) && AnyChecked(*clbTypen) && AnyChecked(*clbTage));
}

void TfrmIVWCols::Confirm() {
    Cols.clear();
    const std::vector<int> types = CheckedTags(*clbTypen);
    const std::vector<int> days = CheckedTags(*clbTage);
    // Quarter first, then type, then day: the days of one type stay next to each other.
    for (int quarter : CheckedTags(*clbQuartale)) {
        for (int type : types) {
            for (int day : days) {
                auto f = std::make_unique<TIVWField>();
                // Undoes the packing from Init: 20123 / 10 is 2012, and 20123 % 10 is 3.
                f->Jahr = quarter / 10;
                f->Quartal = quarter % 10;
                // Plain types have to stay below EPaperTag for this split to work.
                f->EPaper = type >= EPaperTag;
                f->Typ = TQATyp(f->EPaper ? type - EPaperTag : type);
                f->Tag = TQATag(day);
                // Gives, for example, "IVW 2012-3 WT EP Verkauf", or "IVW 2012-3 WT Verkauf"
                // without e-paper.
                f->Name = QStringLiteral("IVW %1-%2").arg(f->Jahr).arg(f->Quartal) + QString::fromUtf8(DayNames[day]) +
                          (f->EPaper ? QStringLiteral(" EP") : QString()) + QLatin1Char(' ') + TypeCaption(f->Typ);
                Cols.push_back(std::move(f));
            }
        }
    }
}
