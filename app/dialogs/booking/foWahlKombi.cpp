// app/dialogs/booking/foWahlKombi.cpp
#include "dialogs/booking/foWahlKombi.h"

#include "base/unAppError.h"
#include "base/unDate.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "base/unMatch.h"
#include "base/unUtils.h"
#include "base/unXBools.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "refdata/unZRecs.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Runs a dialog that turns a discount group and a set of ticked editions into a priced group
// booking. SetValues gathers the groups, ApplyFilter lists those matching the typed name,
// ShowGruppe lists the editions of the current one, and Evaluate checks the ticks and prices them.
// Each of these steps ends by calling the next, so a change at one stage refreshes everything
// after it. The flag Showing is set while code fills the lists, so that the signals this causes do
// not start the chain again.
bool LessByName(const QString& a, const QString& b) {
    return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
}

} // namespace

// Below 7 pixels the inset square would have no area, so the image stays fully transparent. The
// border around the square stays transparent at larger sizes too.
QImage BelegungGlyph(TZBelegung state, int size, const QColor& field) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (size <= 6)
        return image;
    QPainter p(&image);
    // For size 20 this covers pixels 2 to 15 both ways. QRect's right and bottom name the last
    // pixel inside, so the polygon adds 1 to reach the outer edge: its corners are (2,16), (16,16)
    // and (16,2).
    const QRect r(2, 2, size - 6, size - 6);
    // The lower right half: bottom left, bottom right, top right.
    const QPolygon half({r.bottomLeft() + QPoint(0, 1), r.bottomRight() + QPoint(1, 1), r.topRight() + QPoint(1, 0)});
    p.fillRect(r, field);
    p.setPen(Qt::NoPen);
    switch (state) {
    case zbNicht: break;
    case zbTeil:
        p.setBrush(Qt::black);
        p.drawPolygon(half);
        break;
    case zbVoll: p.fillRect(r, Qt::black); break;
    case zbTGebucht:
        p.fillRect(r, Qt::black);
        p.setBrush(Qt::red);
        p.drawPolygon(half);
        break;
    case zbVGebucht: p.fillRect(r, Qt::red); break;
    }
    return image;
}

TfrmWahlKombi::TfrmWahlKombi(QWidget* parent) : QDialog(parent), Bucher(std::make_unique<TBucher>()) {
    setObjectName(QStringLiteral("frmWahlKombi"));
    setWindowTitle(QStringLiteral("Wahlkombination buchen"));

    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    auto* labName = new QLabel(QStringLiteral("&Name der Wahlkombination (* erlaubt)"), this);
    labName->setBuddy(ediName);
    lst = new QListWidget(this);
    lst->setObjectName(QStringLiteral("lst"));
    clb = new QListWidget(this);
    clb->setObjectName(QStringLiteral("clb"));
    // ShowGruppe reads this icon size back to draw the glyphs, so the state squares follow the
    // font height.
    const int h = clb->fontMetrics().height() + 4;
    clb->setIconSize(QSize(h, h));
    auto* labAusgaben = new QLabel(QStringLiteral("&Ausgaben"), this);
    labAusgaben->setBuddy(clb);
    ediResult = new QLineEdit(this);
    ediResult->setObjectName(QStringLiteral("ediResult"));
    ediResult->setReadOnly(true);
    ediResult->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    butOK = button("OK", "butOK");
    butOK->setDefault(true);
    // Evaluate is the one place that enables OK, once a choice has a price and is not a regular
    // combination.
    butOK->setEnabled(false);
    butCancel = button("Abbrechen", "butCancel");
    butHelp = button("Hilfe", "butHelp");

    auto* grid = new QGridLayout;
    grid->addWidget(labName, 0, 0);
    grid->addWidget(ediName, 1, 0);
    grid->addWidget(lst, 2, 0);
    grid->addWidget(labAusgaben, 0, 1);
    grid->addWidget(clb, 1, 1, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(ediResult);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([] { ShowHelp(HelpContext); }));
    connect(ediName, &QLineEdit::textChanged, this, Guard([this] { ApplyFilter(); }));
    // Filling lst or clb from code emits these signals as well; without the test on Showing,
    // ShowGruppe and Evaluate would run on half-filled lists.
    connect(lst, &QListWidget::currentRowChanged, this, [this] {
        if (!Showing)
            TryShow([this] { ShowGruppe(); });
    });
    connect(clb, &QListWidget::itemChanged, this, [this] {
        if (!Showing)
            TryShow([this] { Evaluate(); });
    });
}

TfrmWahlKombi::~TfrmWahlKombi() = default;

// Keeps a pointer to the view, which must stay alive for as long as the dialog can be shown or its
// lists can change. The text in ediName is left as it is, so an earlier filter applies to the new
// groups.
void TfrmWahlKombi::SetValues(TZView& view) {
    ZView = &view;
    FGruppen.clear();
    std::vector<qint32> seen;
    for (const auto& b : view.Basen) {
        const TBuchung* def = b->Buchung();
        if (!def)
            continue;
        for (const TNLAusgabe& m : NLAusgabenOf(b->Code())) {
            // A membership counts while it overlaps the validity of the newspaper's tariffs, as
            // for the booking list's own group bookings: one that began in an earlier tariff
            // year and runs on is a membership now.
            if (def->GVon == 0 || !PeriodsOverlap(m.GVon(), m.GBis(), def->GVon, def->GBis) ||
                std::find(seen.begin(), seen.end(), m.Gruppe()) != seen.end())
                continue;
            const auto g = ZRec<TNLGruppe>(zkNLGruppe, m.Gruppe());
            if (!g)
                continue;
            // A group is noted as seen once it has been accepted, not before. If its membership
            // under one newspaper fails the period test, another newspaper of the plan can still
            // bring it in, and several accepted ones yield a single entry.
            seen.push_back(m.Gruppe());
            FGruppen.emplace_back(ZStr(g.Name()), g);
        }
    }
    std::stable_sort(FGruppen.begin(), FGruppen.end(),
                     [](const auto& a, const auto& b) { return LessByName(a.first, b.first); });
    ApplyFilter();
}

// The filter runs again on each show, which rebuilds both lists: ticks from an earlier use are
// dropped and the glyphs are drawn from the plan's present state.
void TfrmWahlKombi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TryShow([this] { ApplyFilter(); });
}

// Translates the row in lst through Listed, because the filter leaves gaps against FGruppen. With
// no current row the result is a default record, which callers test before use.
TNLGruppe TfrmWahlKombi::Gruppe() const {
    const int row = lst->currentRow();
    return row >= 0 && row < int(Listed.size()) ? FGruppen[std::size_t(Listed[std::size_t(row)])].second : TNLGruppe();
}

// The tag is an index into Members, so an item must not be asked for its member after Members has
// been cleared or before its record is pushed; at() throws on an index out of range.
TNLAusgabe TfrmWahlKombi::Member(const QListWidgetItem& item) const {
    return Members.at(std::size_t(item.data(Qt::UserRole).toInt()));
}

const TZBasis* TfrmWahlKombi::Basis(const QListWidgetItem& item) const {
    return ZView ? ZView->GetBasis(Member(item).Traeger()) : nullptr;
}

// An empty name lists nothing rather than everything. The inner block ends before ShowGruppe is
// called, so the members are rebuilt once, after the list is complete, and are cleared when no
// group matches.
void TfrmWahlKombi::ApplyFilter() {
    {
        QScopedValueRollback<bool> showing(Showing, true);
        lst->clear();
        Listed.clear();
        const QString pattern = ediName->text();
        if (!pattern.isEmpty()) {
            for (std::size_t i = 0; i < FGruppen.size(); ++i) {
                const auto& [name, g] = FGruppen[i];
                // The appended star makes the typed text a prefix: "Nord" is matched as "Nord*".
                if (!MatchPattern(pattern + QLatin1Char('*'), name))
                    continue;
                const QDate bis = DecodeDate(g.GBis());
                // The year of the end date tells groups of the same name apart, as in "Nord-2024".
                // Without a valid end date the hyphen stands alone at the end.
                lst->addItem(name + QLatin1Char('-') + (bis.isValid() ? QString::number(bis.year()) : QString()));
                // Listed must grow in step with lst, since the row number is its index.
                Listed.push_back(int(i));
            }
        }
        if (lst->count() > 0)
            lst->setCurrentRow(0);
    }
    ShowGruppe();
}

void TfrmWahlKombi::ShowGruppe() {
    {
        QScopedValueRollback<bool> showing(Showing, true);
        clb->clear();
        Members.clear();
        const TNLGruppe g = Gruppe();
        if (g && ZView) {
            std::vector<std::pair<QString, TNLAusgabe>> items;
            // Members whose newspaper is not in the view are left out, so b->Name() is available
            // for every entry to be sorted.
            for (const TNLAusgabe m : ZRecs<TNLAusgabe>(zkNLAusgabe, g.Code()))
                if (const TZBasis* b = ZView->GetBasis(m.Traeger()))
                    items.emplace_back(b->Name(), m);
            std::stable_sort(items.begin(), items.end(),
                             [](const auto& a, const auto& b) { return LessByName(a.first, b.first); });
            const QColor field = clb->palette().color(QPalette::Midlight);
            const int size = clb->iconSize().height();
            for (const auto& [name, m] : items) {
                auto* item = new QListWidgetItem(name, clb);
                item->setData(Qt::UserRole, int(Members.size()));
                Members.push_back(m);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                // A list item shows a check box once it has a check state, so even the unticked
                // ones are given one.
                item->setCheckState(Qt::Unchecked);
                if (const TZBasis* b = ZView->GetBasis(m.Traeger()))
                    item->setIcon(QIcon(QPixmap::fromImage(BelegungGlyph(b->GetBelegung(), size, field))));
                // Where every necessary member must be booked, those are ticked for good.
                if (g.Notwendig() == 0 && m.Notwendig()) {
                    // Disabling the item keeps the planner from removing the tick. Evaluate
                    // preserves this: it unticks optional members alone, and its pass that enables
                    // items skips ticked ones.
                    item->setCheckState(Qt::Checked);
                    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
                }
            }
            if (clb->count() > 0)
                clb->setCurrentRow(0);
        }
    }
    Evaluate();
}

// Works out the result afresh after every change of a tick. Showing is set throughout because
// changing check states and flags here emits itemChanged, which would call Evaluate again.
void TfrmWahlKombi::Evaluate() {
    QScopedValueRollback<bool> showing(Showing, true);
    // The negative result is set first, so each early return below leaves a consistent dialog with
    // OK disabled.
    ediResult->setText(QStringLiteral("Keine Buchung"));
    butOK->setEnabled(false);
    FBuchung.reset();
    const TNLGruppe g = Gruppe();
    if (!g || !ZView)
        return;

    const auto chosen = [this] {
        std::vector<QListWidgetItem*> l;
        for (int i = 0; i < clb->count(); ++i)
            if (clb->item(i)->checkState() == Qt::Checked)
                l.push_back(clb->item(i));
        return l;
    };
    const auto members = [this](const std::vector<QListWidgetItem*>& items) {
        std::vector<TNLAusgabe> l;
        for (const QListWidgetItem* i : items)
            l.push_back(Member(*i));
        return l;
    };
    // A necessary member is never incomplete, so neither pass that uses this test can untick or
    // disable it.
    const auto incomplete = [&](const QListWidgetItem& item, const std::vector<TNLAusgabe>& ticked) {
        const TNLAusgabe m = Member(item);
        return !m.Notwendig() && !NLSektionKomplett(g, ticked, m.Sektion());
    };
    // An optional member of a section whose necessary members are not all ticked is unticked
    // first, so that the overlaps below are those of what stays ticked.
    std::vector<TNLAusgabe> ticked = members(chosen());
    // All items are judged against the same list, taken before the loop. The ticks are read again
    // afterwards because this loop may have removed some.
    for (int i = 0; i < clb->count(); ++i)
        if (clb->item(i)->checkState() == Qt::Checked && incomplete(*clb->item(i), ticked))
            clb->item(i)->setCheckState(Qt::Unchecked);
    const std::vector<QListWidgetItem*> items = chosen();
    ticked = members(items);

    const auto enable = [](QListWidgetItem& item, bool enabled) {
        item.setFlags(enabled ? item.flags() | Qt::ItemIsEnabled : item.flags() & ~Qt::ItemIsEnabled);
    };
    for (int i = 0; i < clb->count(); ++i) {
        QListWidgetItem& item = *clb->item(i);
        if (item.checkState() == Qt::Checked)
            continue;
        const TZBasis* b = Basis(item);
        // Two members overlap when their atom sets intersect. With {1,2} ticked, a member with
        // {2,3} is disabled and one with {4} is enabled. A member without a basis counts as free
        // of overlap.
        const bool overlaps = std::any_of(items.begin(), items.end(), [&](const QListWidgetItem* t) {
            const TZBasis* o = Basis(*t);
            return b && o && IntersectXBools(b->Atoms, o->Atoms);
        });
        enable(item, !overlaps);
    }
    // This pass has to follow the overlap pass, which enables whatever does not overlap and would
    // otherwise release optional members of incomplete sections.
    for (int i = 0; i < clb->count(); ++i)
        if (incomplete(*clb->item(i), ticked))
            enable(*clb->item(i), false);
    clb->viewport()->update();

    const TZSetup& setup = *ZView->Setup;
    const auto day = qint32(std::nearbyint(setup.Von));
    std::vector<TNLAusgabe> ausgaben = ticked;
    // FBuchung stays set on the two returns below, where there is no price or the choice is
    // regular. It is the disabled OK button that keeps such a booking from being accepted.
    FBuchung = Bucher->GenerateWahl(*setup.Aus, day, g, ausgaben);
    // The dates are replaced by the single first day before the price is asked for, so that the
    // amount covers one insertion.
    FBuchung->Termine.clear();
    FBuchung->AddTermin(day, false, true);
    FBuchung->Fix = bfPlus;
    const double preis = FBuchung->GetKosten(kaKNetto);
    if (preis == 0)
        return;
    // A choice that is an edition, a newspaper or a combination of the data is booked as that.
    TXBools atoms;
    // Indexes 0 to MaxAtom are needed, hence the extra element. The set collects the atoms of all
    // ticked members.
    NewXBools(MaxAtom + 1, atoms);
    for (const QListWidgetItem* i : items)
        if (const TZBasis* b = Basis(*i))
            AddXBools(atoms, b->Atoms);
    // Equality is required, not inclusion: ticks adding up to {1,2,3} match a basis with exactly
    // these atoms, not one with {1,2,3,4}. The test for an empty set keeps it from matching a
    // basis without atoms.
    const bool regular =
        !EmptyXBools(atoms) && std::any_of(ZView->Basen.begin(), ZView->Basen.end(),
                                           [&](const auto& b) { return EqualXBools(atoms, b->Atoms); });
    if (regular) {
        ediResult->setText(QStringLiteral("Reguläre Kombination"));
        return;
    }
    ediResult->setText(QStringLiteral("Kunden-Netto: ") + FormatFloat(QStringLiteral("#,##0.00 €"), preis));
    butOK->setEnabled(true);
}
