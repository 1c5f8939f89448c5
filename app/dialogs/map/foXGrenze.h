// app/dialogs/map/foXGrenze.h
#pragma once
#include "base/unStepHost.h"
#include "dialogs/program/foToolWindow.h"
#include "map/unXGrenzen.h"

#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TGBasis;
class TMap;

// The areas of the outlines, each once: a municipality itself, any other area its children (a
// district its municipalities, a location its members).
std::vector<TGBasis*> XGrenzenGebiete(const std::vector<const TXGrenze*>& list);
// German inhabitants, those aged 14 and over and German households of the areas, three lines;
// "Undefiniertes Gebiet" for none.
QStringList XGrenzenSumLines(const std::vector<TGBasis*>& areas);

// "Verbreitungsgebiete" or "Standortgebiete": the outlines of one kind on the maps, to show or
// hide, colour and hatch, copy as a list and, for newspapers, to book their areas. The selection
// and locations tabs fill it with the outlines of their selected rows; the kind's other visible
// outlines are listed too. It holds outlines by their IDs, so that a plan read anew (open, undo)
// never leaves it with a freed one.
class TfrmXGrenze : public TToolWindow {
    Q_OBJECT
public:
    explicit TfrmXGrenze(TReg* reg, QWidget* parent = nullptr);

    // The map whose outlines it lists; empties the list. Again after every new or loaded plan.
    void Init(TMap& map);
    // Takes the window's undo steps: the main window hands in its shell.
    TStepHost* Steps = nullptr;
    // Lists the outlines given (selected) and the kind's other visible ones, by name.
    void SetValues(const std::vector<TXGrenze*>& list, TXGrenzeKind kind);

    TXGrenzeKind Kind() const { return FKind; }
    // The outline of a list entry; null for one the plan no longer holds.
    TXGrenze* Outline(int row) const;
    std::vector<TXGrenze*> Selected() const;

    QListWidget* lst;
    QPlainTextEdit* mem;
    QComboBox* cmbHatch;
    QComboBox* cmbDensity;
    QFrame* panColor;
    QPushButton* butColor;
    QPushButton* butSet;
    QPushButton* butInit;
    QCheckBox* chkVisible;
    QPushButton* butBelegen;
    QPushButton* butCopy;
    QAction* actSelectAll;

    TColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(TColor c);

private:
    // Panel, combos, check box and sums after the list or its selection changed.
    void ShowValues();
    // One undo step under the window's caption: the change to the selected outlines, then the
    // maps and the list repainted.
    void ChangeSelected(const std::function<void(const std::vector<TXGrenze*>&)>& change);
    void VisibleClicked();
    void Belegen();

    TMap* Map = nullptr;
    TXGrenzeKind FKind = xgTraeger;
    TColor FPanelColor = 0;
    // True while the window fills its own controls: their signals change nothing then.
    bool Showing = false;
};
