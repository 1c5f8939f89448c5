// app/dialogs/gebiete/foGFind.h
#pragma once
#include "dialogs/program/foToolWindow.h"
#include "dialogs/gebiete/unGFind.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TGBasis;
class TGView;

// "Gebiet suchen": finds areas by name pattern, official key or postcode while the planner types,
// and hands the area of a result line to the tab in front, which focuses it, books it ("Fund
// belegen") and shows it on its map ("Auf Karte zeigen"). The result lines keep area numbers, so
// they stay good over a new plan, a load and an undo.
class TfrmGFind : public TToolWindow {
    Q_OBJECT
public:
    explicit TfrmGFind(TReg* reg, QWidget* parent = nullptr);

    // Binds the window to the area view and the level a tab shows: it searches that level and the
    // levels below it. Bound to the same level again, text and results stay; another level
    // empties both. Every tab calls it before it shows the window.
    void SetValues(TGView& view, TGebietsArt art);
    TGebietsArt Art() const { return FArt; }
    TGebietsArten Arten() const { return FArten; }
    TGFindMode Mode() const;
    // The area of the selected line to the tab in front, the window staying open; nothing without
    // a selected line. The double click and Enter anywhere in the window run it.
    void TakeResult();

    QLineEdit* edi;
    QRadioButton* radName;
    QRadioButton* radGKZ;
    QRadioButton* radPLZ;
    QCheckBox* chkMap;
    QCheckBox* chkMark;
    QListWidget* lst;
    QPushButton* butCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The mode follows the text, then the result list is built anew.
    void Search();
    void SetMode(TGFindMode mode);

    TGView* GView = nullptr;
    TGebietsArt FArt = gaUndef;
    TGebietsArten FArten;
};
