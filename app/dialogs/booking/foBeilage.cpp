// app/dialogs/booking/foBeilage.cpp
#include "dialogs/booking/foBeilage.h"

#include "base/unAppError.h"
#include "base/unDate.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "fields/unBuchungFIDs.h"
#include "gui/unControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Edits an insert set-up in the working copy Aus. SetVorgabe or SetBuchung fills the copy, and
// SetBuchung adds a booking, which turns on the quantity, price and validity controls. After that
// each finished entry runs Changed: ReadValues takes the controls into Aus, and ShowValues writes
// Aus back and, with a booking, generates a preview that supplies the price, hint and quantity.
// The flag Showing is set while code fills the controls, so that their signals do not start this
// round again.
constexpr int DefaultMasse = 20; // grams, for a weight that is no whole number
constexpr int StichtagDays = 100;

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    // Keeps output fields out of the tab order and from taking the focus by mouse.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QCheckBox* Check(QWidget* parent, const char* text, const char* name) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A quantity in thousands as plain decimal text.
QString Thousands(qint64 copies) { return FormatFloat(QStringLiteral("0.###"), double(copies) / 1000); }

} // namespace

TfrmBeilage::TfrmBeilage(QWidget* parent) : QDialog(parent), Aus(std::make_unique<TAusstattung>()) {
    setObjectName(QStringLiteral("frmBeilage"));
    setWindowTitle(QStringLiteral("Beilagen-Ausstattung"));

    auto* grid = new QGridLayout;
    int row = 0;
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        // The buddy makes the letter marked with & in the label jump to the field.
        l->setBuddy(buddy);
        return l;
    };
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    ediName->setEnabled(false);
    ediName->setMinimumWidth(260);
    grid->addWidget(ediName, row++, 0, 1, 3);

    ediMasse = new QLineEdit(this);
    ediMasse->setObjectName(QStringLiteral("ediMasse"));
    ediMasse->setMaximumWidth(80);
    // The label uses row as it stands and the field after it moves row on, so that both land on
    // the same grid line.
    grid->addWidget(label("&Gewicht [g]", ediMasse), row, 0);
    grid->addWidget(ediMasse, row++, 1);
    chkMaxMasse = Check(this, "Auf &Maximalgewicht begrenzen", "chkMaxMasse");
    grid->addWidget(chkMaxMasse, row++, 0, 1, 3);
    chkOrt = Check(this, "&Ortspreise", "chkOrt");
    grid->addWidget(chkOrt, row++, 0, 1, 3);
    chkWE = Check(this, "&Wochenende", "chkWE");
    grid->addWidget(chkWE, row++, 0, 1, 3);
    chkGesamt = Check(this, "Maximale &Auflage", "chkGesamt");
    grid->addWidget(chkGesamt, row++, 0, 1, 3);
    ediAnzahl = new QLineEdit(this);
    ediAnzahl->setObjectName(QStringLiteral("ediAnzahl"));
    ediAnzahl->setMaximumWidth(80);
    labAnzahl = label("Anzahl [&Tsd]", ediAnzahl);
    labAnzahl->setObjectName(QStringLiteral("labAnzahl"));
    grid->addWidget(labAnzahl, row, 0);
    grid->addWidget(ediAnzahl, row++, 1);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    butOK = button("OK", "butOK");
    butOK->setDefault(true);
    butCancel = button("Abbrechen", "butCancel");
    butHelp = button("Hilfe", "butHelp");
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addSpacing(12);
    top->addLayout(buttons);

    // The price row, below the rest: a default set-up has none, and the dialog ends above it.
    panPreis = new QWidget(this);
    panPreis->setObjectName(QStringLiteral("panPreis"));
    auto* preis = new QGridLayout(panPreis);
    preis->setContentsMargins(0, 0, 0, 0);
    ediBrutto = ReadOnlyEdit(panPreis, "ediBrutto");
    ediBrutto->setAlignment(Qt::AlignRight);
    ediBrutto->setMaximumWidth(120);
    labBrutto = new QLabel(QStringLiteral("Brutto [€]"), panPreis);
    labBrutto->setObjectName(QStringLiteral("labBrutto"));
    ediHinweis = ReadOnlyEdit(panPreis, "ediHinweis");
    cmbGueltig = new QComboBox(panPreis);
    cmbGueltig->setObjectName(QStringLiteral("cmbGueltig"));
    labGueltig = new QLabel(QStringLiteral("G&ültigkeit"), panPreis);
    labGueltig->setObjectName(QStringLiteral("labGueltig"));
    labGueltig->setBuddy(cmbGueltig);
    preis->addWidget(labBrutto, 0, 0);
    preis->addWidget(ediBrutto, 0, 1);
    preis->addWidget(ediHinweis, 1, 0, 1, 3);
    preis->addWidget(labGueltig, 2, 0);
    preis->addWidget(cmbGueltig, 2, 1, 1, 2);
    preis->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(panPreis);
    // The dialog takes the height its shown rows need: shorter for a default set-up.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The controls are read once more, so that Aus matches what is on screen when the caller
    // fetches it. The dialog closes only if TryShow reports success.
    connect(butOK, &QPushButton::clicked, this, [this] {
        if (TryShow([this] { ReadValues(); }))
            accept();
    });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([] { ShowHelp(HelpContext); }));
    // The edits report on editingFinished, so a half-typed number starts no preview. The check
    // boxes use clicked, which setChecked does not emit. The combo box's currentIndexChanged also
    // fires when code changes the index, which is why Changed has to test Showing.
    const auto changed = [this] { TryShow([this] { Changed(); }); };
    connect(ediMasse, &QLineEdit::editingFinished, this, changed);
    connect(ediAnzahl, &QLineEdit::editingFinished, this, changed);
    for (QCheckBox* c : {chkMaxMasse, chkOrt, chkWE, chkGesamt})
        connect(c, &QCheckBox::clicked, this, changed);
    connect(cmbGueltig, &QComboBox::currentIndexChanged, this, changed);

    // Puts the new dialog into the state of a default set-up before a caller sets anything. The
    // argument is the working copy itself, so Assign is called here with its own object as the
    // source.
    SetVorgabe(*Aus);
}

TfrmBeilage::~TfrmBeilage() = default;

// The booking is dropped first, so that ShowValues at the end stops before the preview part.
// SetArt follows Assign, so that the copy is an insert set-up whatever kind was passed in.
void TfrmBeilage::SetVorgabe(const TAusstattung& a) {
    QScopedValueRollback<bool> showing(Showing, true);
    FBuchung.Clear();
    Aus->Assign(a);
    Aus->SetArt(taBE);
    chkGesamt->setEnabled(false);
    labAnzahl->setVisible(false);
    ediAnzahl->setVisible(false);
    ediName->setText(QStringLiteral("Vorgabe"));
    panPreis->setVisible(false);
    ShowValues();
}

// Starts from the default state, using the set-up of b.Haupt, which must not be null, and then
// turns on what only a booking has. FillGueltig must run before ShowValues, because GetStichtag
// takes the preview's key date from the combo box.
void TfrmBeilage::SetBuchung(const TTeilBuchung& b) {
    const std::unique_ptr<TAusstattung> a = b.Haupt->GetAusstattung();
    SetVorgabe(*a);
    // SetVorgabe's own guard has ended by now. Without this one, an index change during
    // FillGueltig would run Changed while ediAnzahl is not yet filled, and a set-up with 5000
    // copies could be read back as 0.
    QScopedValueRollback<bool> showing(Showing, true);
    chkGesamt->setEnabled(true);
    labAnzahl->setVisible(true);
    ediAnzahl->setVisible(true);
    ediName->setText(b.GetInternalValue(fbName).toString());
    // A copy of its own, so that the dialog never reaches the plan's booking.
    FBuchung.SetBuchung(b);
    FBuchung.FillGueltig(*cmbGueltig);
    panPreis->setVisible(true);
    ShowValues();
}

// The booking is tested as well as the index, since SetVorgabe hides the combo box but leaves its
// entries in place. The floor cuts the time of day off Today().
qint32 TfrmBeilage::GetStichtag() const {
    if (FBuchung.Teil() && cmbGueltig->currentIndex() >= 0)
        return cmbGueltig->currentData().toInt() + StichtagDays;
    return qint32(std::floor(Today()));
}

void TfrmBeilage::ShowValues() {
    QScopedValueRollback<bool> showing(Showing, true);
    // A circulation of 0 stands for the maximum circulation, so it ticks the box and locks the
    // quantity field.
    chkGesamt->setChecked(Aus->Auflage == 0);
    chkOrt->setChecked(Aus->Ort);
    chkWE->setChecked(Aus->WE);
    ediAnzahl->setEnabled(!chkGesamt->isChecked());
    ediMasse->setText(QString::number(Aus->Masse));
    chkMaxMasse->setChecked(Aus->MaxMasse);
    if (!FBuchung.Teil())
        return;
    // The previous preview goes only now: nothing shown refers to it any more.
    const TTeilBuchung* v = FBuchung.Generate(*Aus, GetStichtag(), QString());
    // Without a preview the price counts as 0, which the last section of the format shows as a
    // dash.
    ediBrutto->setText(FormatFloat(QStringLiteral("#,##0.00;;-"), v ? v->GetInternalValue(fbBrutto).toDouble() : 0));
    ediHinweis->setText(v ? v->GetInternalValue(fbHinweis).toString() : QString());
    // Setting a long text leaves the cursor at its end; moving it back shows the beginning, and
    // the tool tip holds the whole text.
    ediHinweis->setCursorPosition(0);
    ediHinweis->setToolTip(ediHinweis->text());
    // The quantity comes from the generated row, not from Aus: 12500 copies appear as twelve and a
    // half thousand.
    ediAnzahl->setText(v ? Thousands(v->BKosten) : QString());
}

void TfrmBeilage::ReadValues() {
    if (chkGesamt->isChecked()) {
        Aus->Auflage = 0;
    } else {
        // Text that is no finite number counts as 0, and 0 or less means the maximum circulation.
        // An entry of 7 gives 7000 copies, while 0.0004 thousand is 0.4 copies and rounds to 0.
        // The cap comes before the cast, because converting a double beyond the range of qint32 is
        // undefined.
        double tsd = 0;
        if (!TryTextToFloat(RemoveThousandSep(ediAnzahl->text().trimmed()), tsd) || !std::isfinite(tsd))
            tsd = 0;
        const double copies = std::nearbyint(tsd * 1000);
        Aus->Auflage = copies > 0 ? qint32(std::min(copies, 2147483647.0)) : 0;
    }
    {
        // An entry that came out as 0 now means the maximum circulation, so the box is ticked to
        // agree with Aus.
        QScopedValueRollback<bool> showing(Showing, true);
        if (Aus->Auflage == 0)
            chkGesamt->setChecked(true);
    }
    Aus->Ort = chkOrt->isChecked();
    Aus->WE = chkWE->isChecked();
    bool ok = false;
    // An empty text, a fraction or a number too large for int fails here, and the default weight
    // is taken.
    const int masse = ediMasse->text().trimmed().toInt(&ok);
    Aus->Masse = ok ? masse : DefaultMasse;
    Aus->MaxMasse = chkMaxMasse->isChecked();
}

// Reading comes before showing, so that the preview is generated from the new values and the
// fields then show what was understood of the entry.
void TfrmBeilage::Changed() {
    if (Showing)
        return;
    ReadValues();
    ShowValues();
}
