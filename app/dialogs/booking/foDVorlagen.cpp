// app/dialogs/booking/foDVorlagen.cpp
#include "dialogs/booking/foDVorlagen.h"

#include "base/unAppError.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "base/unUpDownEdit.h"
#include "views/unAFormat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// Shows the ad formats of a TAFormatOptimizer beside the print templates that serve them, and
// regroups them as the tolerances change. A valid tolerance goes through Regroup into the
// optimizer, and ShowValues then rebuilds both lists from it. The optimizer belongs to the caller,
// must outlive its use here, and is changed at once, not first on OK. Row numbers tie the lists to
// it: a row on the left is the format's index, and an item on the right stores such an index.
QString Mm(double v) { return FormatFloat(QStringLiteral("#0.0"), v); }
// This text also serves as the identity of a template in ShowValues: sizes that agree to one
// decimal, such as 45.02 and 45.04, share one item.
QString Size(double b, double h) { return Mm(b) + QStringLiteral(" x ") + Mm(h); }

// The whole number of a tolerance typed, within 0..30; false for anything else.
bool Delta(const TUpDownEdit& spin, int& value) {
    // On failure value stays untouched; Regroup relies on this to keep the tolerance it started
    // with.
    int v = 0;
    if (!spin.Value(v) || v < 0 || v > TfrmDVorlagen::MaxDelta)
        return false;
    value = v;
    return true;
}

} // namespace

TfrmDVorlagen::TfrmDVorlagen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDVorlagen"));
    setWindowTitle(QStringLiteral("Druckvorlagen optimieren"));

    labOriginal = new QLabel(this);
    labOriginal->setObjectName(QStringLiteral("labOriginal"));
    lstOriginal = new QListWidget(this);
    lstOriginal->setObjectName(QStringLiteral("lstOriginal"));
    labOptimiert = new QLabel(this);
    labOptimiert->setObjectName(QStringLiteral("labOptimiert"));
    lstOptimiert = new QListWidget(this);
    lstOptimiert->setObjectName(QStringLiteral("lstOptimiert"));
    speBreite = new TUpDownEdit(0, MaxDelta, 2, this);
    speBreite->setObjectName(QStringLiteral("speBreite"));
    speHoehe = new TUpDownEdit(0, MaxDelta, 2, this);
    speHoehe->setObjectName(QStringLiteral("speHoehe"));
    ediDelta = new QLineEdit(this);
    ediDelta->setObjectName(QStringLiteral("ediDelta"));
    ediDelta->setReadOnly(true);
    ediDelta->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout;
    grid->addWidget(labOriginal, 0, 0);
    grid->addWidget(lstOriginal, 1, 0);
    grid->addWidget(labOptimiert, 0, 1);
    grid->addWidget(lstOptimiert, 1, 1);
    grid->setRowStretch(1, 1);

    auto* settings = new QGridLayout;
    const auto row = [&](int r, const char* text, QWidget* w, const char* unit) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(w);
        settings->addWidget(l, r, 0);
        settings->addWidget(w, r, 1);
        if (unit)
            settings->addWidget(new QLabel(QString::fromUtf8(unit), this), r, 2);
    };
    row(0, "Maximaler Weißrand in der &Breite", speBreite, "mm");
    row(1, "Maximale Zubuchung in der &Höhe", speHoehe, "mm");
    row(2, "Abweichung", ediDelta, nullptr);
    settings->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b, 0, Qt::AlignBottom);
        return b;
    };
    butOK = button("OK", "butOK");
    butOK->setDefault(true);
    butCancel = button("Abbrechen", "butCancel");
    butHelp = button("Hilfe", "butHelp");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(settings);
    layout->addLayout(buttons);
    resize(480, 460);

    // Takes over the tolerances a last time, and closes only if TryShow reports success.
    connect(butOK, &QPushButton::clicked, this, [this] {
        if (TryShow([this] { Regroup(); }))
            accept();
    });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([] { ShowHelp(HelpContext); }));
    // The outer lambda outlives the loop and so holds the pointer s by value.
    for (TUpDownEdit* s : {speBreite, speHoehe})
        connect(s, &TUpDownEdit::TextChanged, this, [this, s] { TryShow([&] { SpinChanged(*s); }); });
    // ShowValues clears the list and thereby deletes the clicked item, so the handler works from
    // the current row and never uses the item passed by the signal.
    connect(lstOriginal, &QListWidget::itemClicked, this, Guard([this] {
                Regroup();
                ShowValues();
            }));
    connect(lstOptimiert, &QListWidget::itemClicked, this, Guard([this] { OptimiertClicked(); }));
}

// SetDelta must come before ShowValues, which copies the tolerances from the optimizer into the
// spin edits.
void TfrmDVorlagen::SetValues(TAFormatOptimizer& optimizer) {
    Optimizer = &optimizer;
    Optimizer->SetDelta(DefaultDelta, DefaultDelta);
    ShowValues();
}

void TfrmDVorlagen::Regroup() {
    if (!Optimizer)
        return;
    // Both start from the optimizer's present tolerances, and Delta replaces only what is valid.
    // With 2 and 2 in force, entries of 5 and 40 give 5 and 2, as 40 is above MaxDelta.
    int b = Optimizer->BDelta;
    int h = Optimizer->HDelta;
    Delta(*speBreite, b);
    Delta(*speHoehe, h);
    Optimizer->SetDelta(b, h);
}

// An invalid text returns before ShowValues, which would otherwise write the old number back while
// the user has emptied the field to type a new one.
void TfrmDVorlagen::SpinChanged(TUpDownEdit& spin) {
    int v = 0;
    if (Showing || !Delta(spin, v))
        return;
    Regroup();
    ShowValues();
}

void TfrmDVorlagen::ShowValues() {
    QScopedValueRollback<bool> showing(Showing, true);
    // Stands in until SetValues has been called, so that the code below needs no further null
    // tests.
    const TAFormatOptimizer empty;
    const TAFormatOptimizer& o = Optimizer ? *Optimizer : empty;
    speBreite->SetValue(o.BDelta);
    speHoehe->SetValue(o.HDelta);

    // Has to be read before clear(), which leaves the list without a current row.
    const int selected = lstOriginal->currentRow();
    lstOriginal->setUpdatesEnabled(false);
    lstOptimiert->setUpdatesEnabled(false);
    lstOriginal->clear();
    lstOptimiert->clear();
    // Formats are added in index order, so that row i stays format i. ShowDelta and
    // OptimiertClicked depend on this, so the left list must not be sorted or filtered.
    for (int i = 0; i < o.Count(); ++i) {
        const TAFormat& f = o[i];
        lstOriginal->addItem(Size(f.FBOrig, f.FHOrig));
        const QString vorlage = Size(f.BOpt, f.HOpt);
        // One item per template, carrying the first format it serves.
        if (lstOptimiert->findItems(vorlage, Qt::MatchExactly).isEmpty()) {
            auto* item = new QListWidgetItem(vorlage, lstOptimiert);
            // If formats 0 and 1 share a template and format 2 has its own, the two items carry 0
            // and 2.
            item->setData(Qt::UserRole, i);
        }
    }
    // The selection is kept by row number; on first showing, or if that row is gone, the first row
    // is taken.
    if (lstOriginal->count() > 0)
        lstOriginal->setCurrentRow(selected >= 0 && selected < lstOriginal->count() ? selected : 0);
    if (lstOptimiert->count() > 0)
        lstOptimiert->setCurrentRow(0);
    lstOriginal->setUpdatesEnabled(true);
    lstOptimiert->setUpdatesEnabled(true);
    labOriginal->setText(QStringLiteral("Original: ") + QString::number(lstOriginal->count()));
    labOptimiert->setText(QStringLiteral("Optimiert: ") + QString::number(lstOptimiert->count()));

    // Selects on the right the template of the format chosen on the left, found by the same text
    // that was used to add it.
    const int row = lstOriginal->currentRow();
    if (row >= 0) {
        const TAFormat& f = o[row];
        const auto found = lstOptimiert->findItems(Size(f.BOpt, f.HOpt), Qt::MatchExactly);
        if (!found.isEmpty())
            lstOptimiert->setCurrentItem(found.front());
    }
    ShowDelta();
}

// Template minus original: a format of 46.5 x 99.0 on a template of 48.0 x 100.0 gives 1.5 x 1.0.
// Without a valid row the field is emptied.
void TfrmDVorlagen::ShowDelta() {
    const int row = lstOriginal->currentRow();
    if (!Optimizer || row < 0 || row >= Optimizer->Count()) {
        ediDelta->clear();
        return;
    }
    const TAFormat& f = (*Optimizer)[row];
    ediDelta->setText(Size(f.BOpt - f.FBOrig, f.HOpt - f.FHOrig));
}

// Goes from a template to the first format it serves by the stored index. Only the selection and
// the deviation change; the lists are not rebuilt, so the clicked item stays valid and selected.
void TfrmDVorlagen::OptimiertClicked() {
    if (Showing)
        return;
    const QListWidgetItem* item = lstOptimiert->currentItem();
    if (!item)
        return;
    QScopedValueRollback<bool> showing(Showing, true);
    lstOriginal->setCurrentRow(item->data(Qt::UserRole).toInt());
    ShowDelta();
}
