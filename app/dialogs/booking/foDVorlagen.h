// app/dialogs/booking/foDVorlagen.h
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TAFormatOptimizer;
class TUpDownEdit;

// The print template dialog ("Druckvorlagen optimieren"): the distinct ad formats of all bookings
// and the fewer print templates that serve them when ads may be up to a width tolerance narrower
// and a height tolerance lower than their template, with the deviation of a chosen format from
// its template. It regroups the newspaper view's format list and changes nothing else.
class TfrmDVorlagen : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 0;
    static constexpr int DefaultDelta = 2; // mm, on every opening
    static constexpr int MaxDelta = 30;

    explicit TfrmDVorlagen(QWidget* parent = nullptr);

    // The format list of the bookings; both tolerances back to 2 mm.
    void SetValues(TAFormatOptimizer& optimizer);

    QLabel* labOriginal;
    QListWidget* lstOriginal;
    QLabel* labOptimiert;
    QListWidget* lstOptimiert;
    TUpDownEdit* speBreite;
    TUpDownEdit* speHoehe;
    QLineEdit* ediDelta;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

private:
    void ShowValues();
    void ShowDelta();
    // Regroups with the tolerances of the two spin edits (a text that is no tolerance keeps the
    // list's own).
    void Regroup();
    void SpinChanged(TUpDownEdit& spin);
    void OptimiertClicked();

    TAFormatOptimizer* Optimizer = nullptr;
    bool Showing = false;
};
