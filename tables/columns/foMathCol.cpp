// tables/columns/foMathCol.cpp
#include "columns/foMathCol.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "face/unFieldCols.h"
#include "gui/unAppError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Edits a private copy of a formula column, so the caller's column stays as it was until the copy
// is fetched. SetValues fills the copy and the controls and has to come first, since the other
// methods work on both. AddVar and DelVar change the copy's variable list at once and rebuild the
// visible list through FillVars. Name, format, index and formula stay in the controls until
// Confirm writes them into the copy.
constexpr int HelpMathCol = 0; // the formula editor has a help topic by name only

// The name of a variable after A to Z are taken.
const QString LastVarName = QStringLiteral("@");

} // namespace

TfrmMathCol::TfrmMathCol(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmMathCol"), QStringLiteral("Formel-Spalte ändern"), HelpMathCol,
                 QSize(560, 440), parent),
      Field(std::make_unique<TMathField>()) {
    ediName = new QLineEdit(this);
    ediName->setObjectName(QStringLiteral("ediName"));
    chkPosIndex = new QCheckBox(QStringLiteral("Positiver Index"), this);
    chkPosIndex->setObjectName(QStringLiteral("chkPosIndex"));
    lstVar = new QListWidget(this);
    lstVar->setObjectName(QStringLiteral("lstVar"));
    lstCol = new QListWidget(this);
    lstCol->setObjectName(QStringLiteral("lstCol"));
    butAdd = new QPushButton(QStringLiteral("<"), this);
    butAdd->setObjectName(QStringLiteral("butAdd"));
    butDel = new QPushButton(QStringLiteral(">"), this);
    butDel->setObjectName(QStringLiteral("butDel"));
    ediExpress = new QLineEdit(this);
    ediExpress->setObjectName(QStringLiteral("ediExpress"));

    // The constructor creates cmbFormat and ediExample nowhere else; this call has to supply them
    // before SetValues uses them.
    QGroupBox* grpFormat = NewFormatGroup(*this, cmbFormat, ediExample, Qt::Horizontal);

    connect(butAdd, &QPushButton::clicked, this, Guard([this] { AddVar(); }));
    connect(butDel, &QPushButton::clicked, this, Guard([this] { DelVar(); }));
    connect(lstCol, &QListWidget::itemDoubleClicked, this, Guard([this] { AddVar(); }));
    connect(lstVar, &QListWidget::itemDoubleClicked, this, Guard([this] { DelVar(); }));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Name"), this));
    top->addWidget(ediName, 1);
    top->addWidget(chkPosIndex);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Variablen"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Spalten"), this), 0, 2);
    lists->addWidget(lstVar, 1, 0);
    auto* move = new QVBoxLayout;
    move->addStretch(1);
    move->addWidget(butAdd);
    move->addWidget(butDel);
    move->addStretch(1);
    lists->addLayout(move, 1, 1);
    lists->addWidget(lstCol, 1, 2);
    auto* formula = new QHBoxLayout;
    formula->addWidget(new QLabel(QStringLiteral("Formel"), this));
    formula->addWidget(ediExpress, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(formula);
    layout->addWidget(grpFormat);
    layout->addLayout(ButtonRow());
}

// Defined here because the header only declares TMathField, and the unique_ptr needs the complete
// type to delete it.
TfrmMathCol::~TfrmMathCol() = default;

void TfrmMathCol::SetValues(const TFieldCols& fields, const TMathField& field) {
    Fields = &fields;
    Field->Assign(field);
    ediName->setText(Field->Name);
    ediExpress->setText(Field->Express);
    cmbFormat->setCurrentText(FormatToUser(Field->Format));
    chkPosIndex->setChecked(Field->Properties.Contains(fpPos));
    lstCol->clear();
    for (qint32 i = 0; i < fields.Count(); ++i) {
        const TField* f = fields.Get(i);
        // Only number columns with a name are offered. The item carries the column's ID, so AddVar
        // does not have to search by a caption that may occur twice.
        if (f->Kind == fkNum && !f->Name.isEmpty()) {
            auto* item = new QListWidgetItem(f->Name, lstCol);
            item->setData(Qt::UserRole, f->ID);
        }
    }
    FillVars(0);
    ShowFormatExample(*cmbFormat, *ediExample);
}

// The list rows follow VarList one to one, so a row number is also an index into VarList; DelVar
// depends on that.
void TfrmMathCol::FillVars(int select) {
    lstVar->clear();
    const TFields& catalogue = Fields->Fields();
    for (const auto& v : Field->VarList) {
        // A column deleted in the manager has left its variable without one: no name then, and
        // nothing of it is read.
        const bool bound = v->Field && catalogue.IndexOf(v->Field) >= 0;
        // A bound variable reads like "A=Reichweite", one whose column is gone just "A=". The
        // catalogue is searched for the pointer before anything is read through it.
        lstVar->addItem(v->Name + QLatin1Char('=') + (bound ? v->Field->Name : QString()));
    }
    // The clamp keeps the selection valid after a deletion: with three variables and the last one
    // deleted, select is 2 and becomes 1. With an empty list there is no row to choose.
    if (lstVar->count() > 0)
        lstVar->setCurrentRow(std::clamp(select, 0, lstVar->count() - 1));
}

void TfrmMathCol::AddVar() {
    const QListWidgetItem* item = lstCol->currentItem();
    if (!item || !Fields)
        return;
    const auto taken = [this](const QString& name) {
        return std::any_of(Field->VarList.begin(), Field->VarList.end(),
                           [&name](const auto& v) { return v->Name == name; });
    };
    // A null name means none found yet and also ends the loop at the first free letter. With A and
    // C taken the result is B, so gaps left by DelVar are filled again.
    QString name;
    for (char16_t c = u'A'; c <= u'Z' && name.isNull(); ++c)
        if (!taken(QString(QChar(c))))
            name = QString(QChar(c));
    // Every name taken: no variable, so that no two share one.
    if (name.isNull() && !taken(LastVarName))
        name = LastVarName;
    if (name.isNull())
        return;
    Field->AddVar(name, Fields->GetField(item->data(Qt::UserRole).toInt()));
    // Selects the last variable of the list.
    FillVars(int(Field->VarList.size()) - 1);
}

void TfrmMathCol::DelVar() {
    const int row = lstVar->currentRow();
    // The current row is -1 when nothing is selected.
    if (row < 0 || row >= int(Field->VarList.size()))
        return;
    Field->VarList.erase(Field->VarList.begin() + row);
    // The same row number now belongs to the variable that followed the deleted one, so repeated
    // clicks delete downwards.
    FillVars(row);
}

void TfrmMathCol::Confirm() {
    // These three go into the copy before the formula is checked and stay there even if parsing
    // fails; the caller's column is not touched.
    Field->Name = ediName->text();
    Field->Format = FormatFromLocal(cmbFormat->currentText());
    SetProperty(Field->Properties, fpPos, chkPosIndex->isChecked());
    int pos = 0;
    int len = 0;
    if (!Field->Parse(ediExpress->text(), [&pos, &len](int p, int l) {
            pos = p;
            len = l;
        })) {
        ediExpress->setFocus();
        // The reported position counts from 1 and the line edit from 0, so an error at position 5
        // selects from 4. The lower bound of 0 covers a position left at its initial 0.
        ediExpress->setSelection(std::max(pos - 1, 0), len);
        RaiseError(QStringLiteral("Ungültiger Ausdruck"));
    }
}
