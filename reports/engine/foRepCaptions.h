// reports/engine/foRepCaptions.h
#pragma once
#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TReg;
class TRepParam;

// "Berichtsbeschriftung": the captions of a report (page head left and right, table head, report
// head and foot, the plan file name in the page foot). Made once; it keeps its placement under its
// caption. The texts are taken as typed: the inline codes "#F" and "#J" work in them.
//
// Use: SetValues with the report's parameters, exec, and on OK GetValues into the same
// parameters, then the report is paginated anew.
class TfrmRepCaptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepCaptions(TReg& reg, QWidget* parent = nullptr);
    ~TfrmRepCaptions() override;

    void SetValues(const TRepParam& value);
    // Only the captions and the file-name switch; the head and foot one line per memo line.
    void GetValues(TRepParam& value) const;
    // What "Hilfe" opens; the button is disabled until it is set.
    void SetHelp(std::function<void()> onHelp);

    QTabWidget* pgc;
    QLineEdit* ediLeft;
    QLineEdit* ediRight;
    QLineEdit* ediTableHead;
    // Shown for its caption and disabled: no report reads it.
    QCheckBox* chkAll;
    QCheckBox* chkFileName;
    QPlainTextEdit* memHead;
    QPlainTextEdit* memFoot;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TReg& Reg;
    std::function<void()> OnHelp;
};
