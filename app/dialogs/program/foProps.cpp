// app/dialogs/program/foProps.cpp
#include "dialogs/program/foProps.h"

#include "base/unFormat.h"
#include "plan/unPlan.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Shows when and with which edition a plan was made and last changed, and lets the planner edit
// its remark. SetValues fills the controls and GetValues takes back the remark alone; the stamps
// are never written. The plan holds the remark with CR LF, the text control with LF, so both
// directions convert, and MemoText gives the form in which old and new are compared.
constexpr int HelpProperties = 1480;
// Lines of the plan's remark as plan files hold them.
const QString MemoBreak = QStringLiteral("\r\n");

QString MemoText(const QString& memo) {
    // The copy is needed because replace changes the string in place, and the plan's remark must
    // stay as it is.
    QString t = memo;
    return t.replace(MemoBreak, QStringLiteral("\n"));
}

} // namespace

QString PlanStampText(double time, const QString& version) {
    // In this pattern mm is the month and nn the minutes.
    return FormatDateTime(QStringLiteral("dd.mm.yy - hh:nn"), time) + QStringLiteral(" - ") + version;
}

TfrmProperties::TfrmProperties(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmProperties"), QStringLiteral("Eigenschaften des Plans"), HelpProperties,
                 QSize(420, 340), parent) {
    ediNew = new QLineEdit(this);
    ediNew->setObjectName(QStringLiteral("ediNew"));
    ediEdit = new QLineEdit(this);
    ediEdit->setObjectName(QStringLiteral("ediEdit"));
    for (QLineEdit* e : {ediNew, ediEdit}) {
        e->setReadOnly(true);
        // The colour of information, as read-only texts in the program's dialogs.
        QPalette p = e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
        e->setPalette(p);
    }
    mem = new QPlainTextEdit(this);
    mem->setObjectName(QStringLiteral("mem"));
    mem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    // Only the remark gets a stretch above 0, so it alone takes the height when the dialog grows.
    const auto labelled = [this, layout](const char* caption, QWidget* w, int stretch) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setBuddy(w);
        layout->addWidget(l);
        layout->addWidget(w, stretch);
    };
    labelled("Erzeugung", ediNew, 0);
    labelled("Letzte Änderung", ediEdit, 0);
    labelled("Bemerkung", mem, 1);
    layout->addLayout(ButtonRow());
}

void TfrmProperties::SetValues(const TPlan& plan) {
    ediNew->setText(PlanStampText(plan.DateNew, plan.VerNew));
    ediEdit->setText(PlanStampText(plan.DateEdit, plan.VerEdit));
    mem->setPlainText(MemoText(plan.Memo));
}

bool TfrmProperties::GetValues(TPlan& plan) const {
    QString memo = mem->toPlainText();
    // Compared in the control's form: a stored "a\r\nb" reads back as "a\nb", and against the raw
    // text it would count as changed without an edit. An untouched remark stays in the plan
    // exactly as stored.
    if (memo == MemoText(plan.Memo))
        return false;
    plan.Memo = memo.replace(u'\n', MemoBreak);
    return true;
}
