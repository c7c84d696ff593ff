#pragma once
#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmReprintPres;
class frmReprintingPresc;
}

namespace rv {

class FlexGrid;

// "Doctors Prescription": the out-patients whose prescriptions were saved on a day; a double-click opens
// one patient's items for reprinting.
class frmReprintPres : public QDialog {
    Q_OBJECT
public:
    explicit frmReprintPres(QWidget* parent = nullptr);
    ~frmReprintPres() override;

    void Form_Load();
    // Lists the patients of the picked date with the current arrangement.
    void ListPatients();
    void cmdSearch_Click();
    void optArranged_Click(int index);
    void chkAsc_Click();
    void grdPatList_Click();
    void grdPatList_DblClick();
    FlexGrid* grid() const;
    // The chosen row's values, handed to the item window.
    QString PatID, DocIds, RefNos;

private:
    std::unique_ptr<Ui::frmReprintPres> ui;
};

// "Item List": the items of one saved prescription and its reprint.
class frmReprintingPresc : public QDialog {
    Q_OBJECT
public:
    explicit frmReprintingPresc(QWidget* parent = nullptr);
    ~frmReprintingPresc() override;

    QString PatID, DocIds, RefNos;
    void setPatientName(const QString& name);
    void Form_Load();
    void LoadSavedPrescription(const QString& patientId, const QString& refNos, const QString& docIds);
    void cmdPRINT_Click();
    FlexGrid* grid() const;

private:
    std::unique_ptr<Ui::frmReprintingPresc> ui;
};

}  // namespace rv
