// reports/zig/foZIGCols.h
#pragma once
#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TReg;
class TXListBox;
class TZIGMatrix;
class TZIGMatrixCol;

// "Spalten von Zeitungen in Gebieten": which columns the newspapers-in-areas report shows, in
// which order. The shown columns on the left; the hidden ones on the right, split into newspaper
// columns ("Zeitungen": the newspaper and cost plan tables) and area columns ("Gebiete"), each
// sorted by caption. By default only columns the planner also shows in their table are offered;
// "Alle" offers every one. Moves by the four buttons or by dragging; OK writes the choice into
// the matrix, anything else leaves it as it was. Made once; it keeps its placement under its
// caption.
class TfrmZIGCols : public QDialog {
    Q_OBJECT
public:
    explicit TfrmZIGCols(TReg& reg, QWidget* parent = nullptr);
    ~TfrmZIGCols() override;

    // The matrix's columns of its last build into the lists.
    void SetValues(TZIGMatrix& matrix);
    // What "Hilfe" opens; the button is disabled until it is set.
    void SetHelp(std::function<void()> onHelp);

    // The columns a list holds, in its order.
    static std::vector<TZIGMatrixCol*> ListCols(const QListWidget& list);

    TXListBox* lstVis;
    QCheckBox* chkAllHidden;
    QTabWidget* pcHid;
    TXListBox* lstHZeit;
    TXListBox* lstHGeb;
    QPushButton* butH;
    QPushButton* butHH;
    QPushButton* butV;
    QPushButton* butVV;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

    // The moves of the buttons: the selected or all shown columns to the hidden side, the
    // selected or all columns of the hidden page in front to the end of the shown ones.
    void Hide(bool all);
    void Show(bool all);
    // OK: the matrix shows the columns of the left list.
    void TakeValues();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The hidden lists anew (and the shown one unless keepShown): every column not shown that is
    // offered, on its page.
    void Fill(bool keepShown);
    bool Offered(const TZIGMatrixCol& col) const;

    TReg& Reg;
    TZIGMatrix* Matrix = nullptr;
    std::function<void()> OnHelp;
};
