/*
 * A dialog that records its answer in three shared flags for the caller to read after it closes.
 * The constructor runs Form_Load, which resets them; Retry, Change and Cancel each set one flag
 * and accept, and Command1 rejects and leaves the reset values.
 */
#include "printing/frmMessageBoxBarCode.h"
#include "common/mdlMain.h"
#include "ui_frmMessageBoxBarCode.h"

namespace rv {

frmMessageBoxBarCode::frmMessageBoxBarCode(QWidget* parent) : QDialog(parent), ui(new Ui::frmMessageBoxBarCode) {
    ui->setupUi(this);
    connect(ui->cmdRetry, &QPushButton::clicked, this, &frmMessageBoxBarCode::cmdRetry_Click);
    connect(ui->cmdChange, &QPushButton::clicked, this, &frmMessageBoxBarCode::cmdChange_Click);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmMessageBoxBarCode::cmdCancel_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &frmMessageBoxBarCode::Command1_Click);
    Form_Load();
}

frmMessageBoxBarCode::~frmMessageBoxBarCode() { delete ui; }

// Every showing starts from "change the request", so an earlier answer never carries over.
void frmMessageBoxBarCode::Form_Load() {
    // Change starts out true, so after Retry or Cancel both that flag and the change flag are set,
    // and callers must test retry and cancel before change.
    mdlMain.gBarcodeChangeRequest = true;
    mdlMain.gBarcodeCancelRequest = false;
    mdlMain.gBarcodeRetryScan = false;
}

void frmMessageBoxBarCode::cmdRetry_Click() {
    mdlMain.gBarcodeRetryScan = true;
    accept();
}

void frmMessageBoxBarCode::cmdChange_Click() {
    mdlMain.gBarcodeChangeRequest = true;
    accept();
}

void frmMessageBoxBarCode::cmdCancel_Click() {
    mdlMain.gBarcodeCancelRequest = true;
    accept();
}

// Rejecting sets no flag, so the caller sees the reset state, which asks for a change.
void frmMessageBoxBarCode::Command1_Click() { reject(); }

}  // namespace rv
