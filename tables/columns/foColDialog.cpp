// tables/columns/foColDialog.cpp
#include "columns/foColDialog.h"

#include "base/unFormat.h"
#include "gui/unAppError.h"
#include "gui/unRegForms.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Builds the frame of a modal dialog and runs its closing path, and offers helpers for tagged
// check lists and the number format box. OK goes through ClickOK to Confirm and, unless that
// raised, on to accept; accept and reject both end in done, which stores the placement before the
// dialog closes. Placements are loaded and stored under the window title, so a dialog that changes
// its caption has a placement for each. The list helpers share Qt::UserRole as the place of a
// line's tag.
TColDialog::TColDialog(const TDialogEnv& env, const QString& name, const QString& caption, int helpContext,
                       const QSize& size, QWidget* parent)
    : QDialog(parent), Env(env), HelpContext(helpContext) {
    setObjectName(name);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(size);
    butOK = new QPushButton(QStringLiteral("OK"), this);
    butOK->setObjectName(QStringLiteral("butOK"));
    butOK->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    butHelp->setObjectName(QStringLiteral("butHelp"));
    connect(butOK, &QPushButton::clicked, this, [this] { ClickOK(); });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    // ShowHelp may be empty, and calling an empty std::function throws, hence the test.
    connect(butHelp, &QPushButton::clicked, this, Guard([this] {
                if (Env.ShowHelp)
                    Env.ShowHelp(HelpContext);
            }));
    // Comes after resize, so that a stored placement wins over the default size.
    SetCaption(caption);
}

// An error while storing is shown by TryShow, as an exception must not leave a destructor.
TColDialog::~TColDialog() {
    TryShow([this] { SavePlacement(); });
}

void TColDialog::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    if (Env.Reg)
        LoadForm(*Env.Reg, *this, caption);
}

QHBoxLayout* TColDialog::ButtonRow() {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : {butOK, butCancel, butHelp})
        row->addWidget(b);
    return row;
}

bool TColDialog::Execute() { return exec() == QDialog::Accepted; }

bool TColDialog::ClickOK() {
    if (!TryShow([this] { Confirm(); }))
        return false;
    accept();
    return true;
}

void TColDialog::done(int result) {
    TryShow([this] { SavePlacement(); });
    QDialog::done(result);
}

void TColDialog::SavePlacement() {
    if (Env.Reg)
        SaveForm(*Env.Reg, *this, windowTitle());
}

// ---- check lists -----------------------------------------------------------------------------

QListWidgetItem* AddCheckItem(QListWidget& list, const QString& text, int tag, bool checked) {
    // With the list as parent the item is appended at once; the calls below change it in place.
    auto* item = new QListWidgetItem(text, &list);
    item->setData(Qt::UserRole, tag);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

std::vector<int> CheckedTags(const QListWidget& list) {
    std::vector<int> tags;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            tags.push_back(list.item(i)->data(Qt::UserRole).toInt());
    return tags;
}

bool AnyChecked(const QListWidget& list) {
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

// Stops at the first line with the tag, so a second one with the same tag keeps its state. A line
// without a tag reads as 0.
bool SetChecked(QListWidget& list, int tag, bool checked) {
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->data(Qt::UserRole).toInt() == tag) {
            list.item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

// ---- format box ------------------------------------------------------------------------------

QString FormatToUser(const QString& format) {
    QString s = format;
    // Both separators are exchanged in one pass: with a decimal comma and a thousands point,
    // "#,##0.00" becomes "#.##0,00". Two replacements over the whole string would mix them up, the
    // second also catching what the first had written.
    for (QChar& c : s) {
        if (c == u'.')
            c = FormatSystem.DecimalSeparator;
        else if (c == u',')
            c = FormatSystem.ThousandSeparator;
    }
    return s;
}

QGroupBox* NewFormatGroup(QWidget& parent, QComboBox*& box, QLineEdit*& example, Qt::Orientation orientation) {
    auto* group = new QGroupBox(QStringLiteral("Format"), &parent);
    group->setObjectName(QStringLiteral("grpFormat"));
    box = new QComboBox(group);
    box->setObjectName(QStringLiteral("cmbFormat"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The entries are added before the signal is connected, so the example stays empty until the
    // text changes or ShowFormatExample is called.
    for (const char* f : {"#,##0.00;;-", "#,##0;;-", "#,##0.00 €", "00000"})
        box->addItem(FormatToUser(QString::fromUtf8(f)));
    example = new QLineEdit(group);
    example->setObjectName(QStringLiteral("ediExample"));
    example->setReadOnly(true);
    example->setMaxLength(30);
    auto* layout =
        new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, group);
    layout->addWidget(box, 1);
    layout->addWidget(new QLabel(QStringLiteral("Beispiel (Positiv;Negativ;Null)"), group));
    layout->addWidget(example, 1);
    // The lambda keeps copies of the two pointers, so it does not depend on the caller's
    // variables; with group as context the connection ends when group goes.
    QObject::connect(box, &QComboBox::currentTextChanged, group,
                     Guard([box, example] { ShowFormatExample(*box, *example); }));
    return group;
}

void ShowFormatExample(const QComboBox& box, QLineEdit& example) {
    example.setText(FormatSample(FormatFromLocal(box.currentText())));
}
