// app/dialogs/program/foAppInfo.h
#pragma once
#include <QDialog>

class QLabel;
class TReg;

// The about box: the program's picture, rights notice and version. It is also the splash
// window while the program starts. Any key or click closes it.
class TfrmAppInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAppInfo(const TReg& reg, QWidget* parent = nullptr);

    // Modal, centred on the screen.
    void ShowInfo();
    // Without modality, painted at once.
    void ShowSplash();

    QString VersionText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CenterOnScreen();

    const TReg& Reg;
    QLabel* labCopyright;
    QLabel* labVer;
};
