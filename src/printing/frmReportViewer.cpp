#include "printing/frmReportViewer.h"
#include "common/mdlMain.h"
#include "platform/Modal.h"
#include "platform/report/ReportObject.h"
#include "platform/report/ReportViewer.h"
#include "printing/PdfPrinting.h"
#include "ui_frmReportViewer.h"
#include "ui_frmReportViewervbModal.h"

namespace rv {

void ReportViewerWindow::Form_Load() {
    unloaded_ = false;
    viewer_->setReportSource(mdlMain.gReport);
    // Printed from the viewer as every other document: a workstation without a printer gets a PDF.
    viewer_->setPrintRoad([](ReportObject& r) { PrintOrSavePdf(r); });
    viewer_->setDisplayGroupTree(showGroupTree_);
    viewer_->setEnableGroupTree(showGroupTree_);
    if (directPrint_) viewer_->PrintReport();
    else viewer_->ViewReport();
}

void ReportViewerWindow::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    viewer_->setReportSource(nullptr);
    mdlMain.gReport.reset();
}

int ReportViewerWindow::Show() {
    Form_Load();
    const int r = ShowModal(*this);
    Form_Unload();
    return r;
}

void ReportViewerWindow::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
    Form_Unload();
}

frmReportViewer::frmReportViewer(QWidget* parent) : ReportViewerWindow(parent), ui(new Ui::frmReportViewer) {
    ui->setupUi(this);
    viewer_ = ui->CRViewer1;
}

frmReportViewer::~frmReportViewer() = default;

frmReportViewervbModal::frmReportViewervbModal(QWidget* parent)
    : ReportViewerWindow(parent), ui(new Ui::frmReportViewervbModal) {
    ui->setupUi(this);
    viewer_ = ui->CRViewer1;
}

frmReportViewervbModal::~frmReportViewervbModal() = default;

}  // namespace rv
