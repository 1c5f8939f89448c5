// app/dialogs/foPieDef.h
#pragma once
#include <QDialog>

#include <memory>

class TFields;
class TPieDefaults;
struct TDialogEnv;

// "Tortendiagramm-Vorgabe": the options and data source of new pies, edited on a working copy;
// modal, OK keeps them.
class TfrmPieDef : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPieDef(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmPieDef() override;

    // fields: the area columns a pie may take its values from.
    void SetValues(const TFields& fields, const TPieDefaults& value);
    TPieDefaults* GetValues();

private:
    std::unique_ptr<TPieDefaults> Defaults;
};
