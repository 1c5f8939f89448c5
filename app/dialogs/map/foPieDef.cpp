// app/dialogs/map/foPieDef.cpp
#include "dialogs/map/foPieDef.h"

#include "fields/unFields.h"
#include "gui/unAppError.h"
#include "gui/unControls.h"
#include "gui/unXListBox.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <algorithm>

// The dialog works on a TPieDefaults of its own: SetValues fills it, Fill shows it, Read collects
// the controls into it, and GetValues hands it out. The caller's defaults stay unchanged unless
// the caller copies the result back.
TfrmPieDef::TfrmPieDef(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmPieDef"), QStringLiteral("Tortendiagramm-Vorgabe"), HelpContext,
                 QSize(720, 440), parent),
      Defaults(std::make_unique<TPieDefaults>()) {
    auto radio = [this](const char* caption, const char* name) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    auto check = [this](const char* caption, const char* name) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto arrow = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a Qt dialog are auto-default unless told otherwise; without this, Return
        // could press an arrow instead of the dialog's own button.
        b->setAutoDefault(false);
        b->setFixedWidth(36);
        return b;
    };

    radpsNone = radio("&Keine", "radpsNone");
    radpsTitel1 = radio("Auflagen nach Titelebene &1", "radpsTitel1");
    radpsTitel2 = radio("Auflagen nach Titelebene &2", "radpsTitel2");
    radpsAusgabe = radio("Auflagen nach &Ausgaben", "radpsAusgabe");
    radpsCols = radio("&Gebietsspalten", "radpsCols");
    chkMark = check("Be&legung markieren", "chkMark");
    chkBelegung = check("Nur &belegte Auflage", "chkBelegung");
    // The button ids are the enum values themselves: Fill finds the button by the stored value and
    // Read casts the checked id back. A further source needs a button with its value as id, or it
    // could be neither shown nor chosen.
    grpSource = new QButtonGroup(this);
    grpSource->addButton(radpsNone, psNone);
    grpSource->addButton(radpsTitel1, psTitel1);
    grpSource->addButton(radpsTitel2, psTitel2);
    grpSource->addButton(radpsAusgabe, psAusgabe);
    grpSource->addButton(radpsCols, psFields);
    connect(grpSource, &QButtonGroup::idClicked, this, Guard([this] {
                // The enabling follows the source at once; the lists stay as the planner left them.
                if (Showing)
                    return;
                // Read must come first: Fill shows what Defaults holds and would otherwise set the
                // buttons back to the former source. Passing false keeps the two lists from being
                // rebuilt.
                Read();
                Fill(false);
            }));

    radsoNone = radio("Ma&nuell", "radsoNone");
    radsoName = radio("Nach Na&men", "radsoName");
    radsoValue = radio("Nach &Werten", "radsoValue");
    // Only three sort orders have a button; Fill and Read both take care of a stored order that
    // has none.
    grpSort = new QButtonGroup(this);
    grpSort->addButton(radsoNone, soNone);
    grpSort->addButton(radsoName, soNameUp);
    grpSort->addButton(radsoValue, soValueDown);

    chkGlobCol = check("&Farben", "chkGlobCol");
    chkGlobCap = check("Nam&en", "chkGlobCap");

    lstVis = new TXListBox(this);
    lstVis->setObjectName(QStringLiteral("lstVis"));
    lstHid = new TXListBox(this);
    lstHid->setObjectName(QStringLiteral("lstHid"));
    // Entries are dragged between these two lists only.
    for (TXListBox* l : {lstVis, lstHid})
        l->AcceptsFrom = [this](const TXListBox& source) { return &source == lstVis || &source == lstHid; };
    butH = arrow(">", "butH");
    butHH = arrow(">>", "butHH");
    butV = arrow("<", "butV");
    butVV = arrow("<<", "butVV");
    // The arrows only move entries between the lists. Defaults learns of it when Read next
    // collects the contents of lstVis.
    connect(butH, &QPushButton::clicked, this, Guard([this] { MoveListItems(*lstVis, *lstHid, false); }));
    connect(butHH, &QPushButton::clicked, this, Guard([this] { MoveListItems(*lstVis, *lstHid, true); }));
    connect(butV, &QPushButton::clicked, this, Guard([this] { MoveListItems(*lstHid, *lstVis, false); }));
    connect(butVV, &QPushButton::clicked, this, Guard([this] { MoveListItems(*lstHid, *lstVis, true); }));

    auto* source = new QGroupBox(QStringLiteral("Datenquelle"), this);
    auto* sourceLayout = new QVBoxLayout(source);
    for (QWidget* w : std::initializer_list<QWidget*>{radpsNone, radpsTitel1, radpsTitel2, radpsAusgabe, radpsCols})
        sourceLayout->addWidget(w);
    sourceLayout->addSpacing(6);
    sourceLayout->addWidget(chkMark);
    sourceLayout->addWidget(chkBelegung);
    auto* sort = new QGroupBox(QStringLiteral("Sortierung"), this);
    auto* sortLayout = new QVBoxLayout(sort);
    for (QRadioButton* r : {radsoNone, radsoName, radsoValue})
        sortLayout->addWidget(r);
    auto* global = new QGroupBox(QStringLiteral("Global"), this);
    auto* globalLayout = new QVBoxLayout(global);
    globalLayout->addWidget(chkGlobCol);
    globalLayout->addWidget(chkGlobCap);
    auto* left = new QVBoxLayout;
    left->addWidget(source);
    left->addWidget(sort);
    left->addWidget(global);
    left->addStretch(1);

    auto* columns = new QGroupBox(QStringLiteral("Spalten"), this);
    auto* grid = new QGridLayout(columns);
    auto* lblVis = new QLabel(QStringLiteral("A&uswahl"), columns);
    lblVis->setBuddy(lstVis);
    auto* lblHid = new QLabel(QStringLiteral("Spalten im Gebie&tsteil"), columns);
    lblHid->setBuddy(lstHid);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    for (QPushButton* b : {butH, butHH, butV, butVV})
        arrows->addWidget(b);
    arrows->addStretch(1);
    grid->addWidget(lblVis, 0, 0);
    grid->addWidget(lblHid, 0, 2);
    grid->addWidget(lstVis, 1, 0);
    grid->addLayout(arrows, 1, 1);
    grid->addWidget(lstHid, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(columns, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(ButtonRow());
}

// Defined here, where TPieDefaults is a complete type, as the unique_ptr needs in order to delete
// it.
TfrmPieDef::~TfrmPieDef() = default;

// The values are copied, but of the fields only the address is kept, so they must outlive their
// use by the dialog.
void TfrmPieDef::SetValues(const TFields& fields, const TPieDefaults& value) {
    Fields = &fields;
    Defaults->Assign(value);
    Fill(true);
}

// The dialog keeps ownership, and the next SetValues overwrites the contents, so a caller who
// wants to keep them has to copy them.
TPieDefaults* TfrmPieDef::GetValues() { return Defaults.get(); }

// A click on a source is read at once, but sort order, check boxes and columns have no handler
// that reads them, so they are collected here at the latest.
void TfrmPieDef::Confirm() { Read(); }

// Shows Defaults in the controls. With lists false the two column lists keep their entries and
// only their enabling is brought up to date.
void TfrmPieDef::Fill(bool lists) {
    // Puts back the former value of Showing on each way out, including the early returns below.
    const QScopedValueRollback<bool> showing(Showing, true);

    if (QAbstractButton* b = grpSource->button(Defaults->PieSource))
        b->setChecked(true);
    // Sort orders the dialog does not offer check no button.
    if (QAbstractButton* b = grpSort->button(Defaults->Sort)) {
        b->setChecked(true);
    } else {
        // An exclusive group does not let its checked button be unchecked, so exclusiveness is
        // lifted for a moment. With none checked, checkedId is -1 and Read leaves the stored order
        // alone.
        grpSort->setExclusive(false);
        for (QAbstractButton* r : grpSort->buttons())
            r->setChecked(false);
        grpSort->setExclusive(true);
    }
    const bool cols = Defaults->PieSource == psFields;
    for (QWidget* w : std::initializer_list<QWidget*>{lstVis, lstHid, butH, butHH, butV, butVV})
        w->setEnabled(cols);
    chkGlobCol->setChecked(Defaults->Globals.Contains(pgColor));
    chkGlobCap->setChecked(Defaults->Globals.Contains(pgCaption));
    // This is a range test on the enum: a value placed between psTitel1 and psAusgabe would count
    // as a circulation source too.
    const bool circulation = Defaults->PieSource >= psTitel1 && Defaults->PieSource <= psAusgabe;
    chkMark->setChecked(Defaults->Mark);
    chkBelegung->setChecked(Defaults->Belegung);
    // Disabled boxes keep their ticks, and Read stores them all the same, so the settings survive
    // a change to another source and back.
    chkMark->setEnabled(circulation);
    chkBelegung->setEnabled(circulation);

    if (!lists)
        return;
    lstVis->clear();
    lstHid->clear();
    if (!Fields)
        return;
    // Both lists in catalogue order, whatever order the columns were chosen in.
    for (qint32 i = 0; i < Fields->Count(); ++i) {
        const TField& f = *Fields->Get(i);
        if (!f.Properties.Contains(fpMov))
            continue;
        // With catalogue IDs 4, 7, 9 and FieldIds {9, 4}, lstVis gets 4 and 9 and lstHid gets 7;
        // the next Read then stores {4, 9}. An ID without a matching fpMov field gets no entry and
        // is thereby dropped by that Read.
        const bool chosen = std::ranges::find(Defaults->FieldIds, f.ID) != Defaults->FieldIds.end();
        auto* item = new QListWidgetItem(f.Name, chosen ? lstVis : lstHid);
        item->setData(Qt::UserRole, f.ID);
    }
}

// Writes the controls into Defaults. The set of globals is emptied first, so that a box no longer
// ticked removes its flag.
void TfrmPieDef::Read() {
    Defaults->Globals = {};
    if (chkGlobCol->isChecked())
        Defaults->Globals.Include(pgColor);
    if (chkGlobCap->isChecked())
        Defaults->Globals.Include(pgCaption);
    // checkedId is -1 when no button is checked. The stored value is then kept, which is how a
    // sort order without a button passes through the dialog unchanged.
    if (grpSource->checkedId() >= 0)
        Defaults->PieSource = TPieSource(grpSource->checkedId());
    if (grpSort->checkedId() >= 0)
        Defaults->Sort = TPieSort(grpSort->checkedId());
    Defaults->Mark = chkMark->isChecked();
    Defaults->Belegung = chkBelegung->isChecked();
    // The IDs are rebuilt in the row order of lstVis, and whatever the source is, so the chosen
    // columns are not lost while another source is selected.
    Defaults->FieldIds.clear();
    for (int i = 0; i < lstVis->count(); ++i)
        Defaults->FieldIds.push_back(lstVis->item(i)->data(Qt::UserRole).toInt());
}
