// tables/columns/foColDialog.h
#pragma once
#include "fields/unFields.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <vector>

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
// placement under its caption (taken when the caption is set, stored whenever it closes and when
// it goes), shows modally and has "OK" (the default button), "Abbrechen" and "Hilfe". OK runs
// Confirm: an error it raises is shown and keeps the dialog open.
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
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SavePlacement();

    TDialogEnv Env;
    int HelpContext;
    // The dialog has a placement worth keeping: it was shown or took a stored one. A dialog never
    // shown has none, and storing its geometry would put it into the corner next time.
    bool Placed = false;
};

// ---- check lists of the generators: a line's tag (an integer) in its Qt::UserRole

QListWidgetItem* AddCheckItem(QListWidget& list, const QString& text, int tag, bool checked = false);
// The tags of the ticked lines, in list order.
std::vector<int> CheckedTags(const QListWidget& list);
bool AnyChecked(const QListWidget& list);
// Ticks the line with the tag (or clears it); false when there is none.
bool SetChecked(QListWidget& list, int tag, bool checked);

// ---- the format box of the data and formula editors

class QComboBox;
class QLineEdit;

// A stored number format in the user's notation: "." becomes the decimal separator, "," the
// thousands separator; an empty negative section stays empty, so that the box shows a format as
// the list offers it and OK without a change keeps it.
QString FormatToUser(const QString& format);
// The editable box with the four formats the editors offer, in the user's notation.
void FillFormatBox(QComboBox& box);
// The example of the box's format: 1234.56, -1234.56 and 0 in it, joined by "; ".
void ShowFormatExample(const QComboBox& box, QLineEdit& example);

// Includes or excludes a property, as a check box says.
inline void SetProperty(TFieldProperties& properties, TFieldProperty p, bool on) {
    if (on)
        properties.Include(p);
    else
        properties.Exclude(p);
}
