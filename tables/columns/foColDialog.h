// tables/columns/foColDialog.h
#pragma once
#include "fields/unFields.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TReg;

// What the column dialogs need of the program: the settings that keep their placements (none in
// tests) and the help viewer.
struct TDialogEnv {
    TReg* Reg = nullptr;
    std::function<void(int context)> ShowHelp;
};

// What the column dialogs share. Each is made once with the main window and reused: it keeps its
// placement under its caption (taken when it is first shown, stored whenever it closes and when it
// goes, once it was shown), shows modally and has "OK" (the default button), "Abbrechen" and
// "Hilfe". OK runs Confirm: an error it raises is shown and keeps the dialog open.
class TColDialog : public QDialog {
    Q_OBJECT
public:
    // size: the size before the planner chose one.
    TColDialog(const TDialogEnv& env, const QString& name, const QString& caption, int helpContext, const QSize& size,
               QWidget* parent);
    ~TColDialog() override;

    // A new caption; the dialog takes the placement stored under it, when there is one.
    void SetCaption(const QString& caption);
    // Modal; true when the planner confirmed.
    bool Execute();
    // What the OK button does: Confirm, then the dialog ends with OK; false, and the dialog stays,
    // when Confirm raised (the error is shown).
    bool ClickOK();

    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

protected:
    // Takes the planner's choice; raises EError to keep the dialog open.
    virtual void Confirm() {}
    // "OK", "Abbrechen" and "Hilfe" at the right of a row, for the foot of a dialog.
    QHBoxLayout* ButtonRow();
    void done(int result) override;

private:
    void SavePlacement();

    TDialogEnv Env;
    int HelpContext;
};

// ---- check lists of the generators: a line's tag (an integer) in its Qt::UserRole

QListWidgetItem* AddCheckItem(QListWidget& list, const QString& text, int tag, bool checked = false);
// The tags of the ticked lines, in list order.
std::vector<int> CheckedTags(const QListWidget& list);
bool AnyChecked(const QListWidget& list);
// Ticks the line with the tag (or clears it); false when there is none.
bool SetChecked(QListWidget& list, int tag, bool checked);

// ---- the format box of the data and formula editors

// A stored number format in the user's notation: "." becomes the decimal separator, "," the
// thousands separator; an empty negative section stays empty, so that the box shows a format as
// the list offers it and OK without a change keeps it.
QString FormatToUser(const QString& format);
// The group "Format" of the editors: the editable box with the four formats they offer, in the
// user's notation, and the example of the format typed (1234.56, -1234.56 and 0 in it, joined by
// "; "), side by side or one below the other.
QGroupBox* NewFormatGroup(QWidget& parent, QComboBox*& box, QLineEdit*& example, Qt::Orientation orientation);
// The example of the box's format anew.
void ShowFormatExample(const QComboBox& box, QLineEdit& example);

// Includes or excludes a property, as a check box says.
inline void SetProperty(TFieldProperties& properties, TFieldProperty p, bool on) {
    if (on)
        properties.Include(p);
    else
        properties.Exclude(p);
}
