/*
 * Shows the global gReport in an embedded viewer. Show runs Form_Load, then the modal loop, then
 * Form_Unload, which detaches the viewer and releases gReport; closeEvent unloads too, and the
 * unloaded_ flag makes the release happen once. On first showing, the window widens toward the
 * page width and, if it is still too narrow, picks a smaller zoom. The two subclasses differ only
 * in their generated form, and each sets viewer_ from it.
 */
#include "printing/frmReportViewer.h"
#include "common/mdlMain.h"
#include "platform/Modal.h"
#include "platform/report/ReportObject.h"
#include "platform/report/ReportViewer.h"
#include "printing/PdfPrinting.h"
#include "ui_frmReportViewer.h"
#include "ui_frmReportViewervbModal.h"
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace rv {

void ReportViewerWindow::Form_Load() {
    unloaded_ = false;
    // gReport must be set before Show, since the viewer takes it from there.
    viewer_->setReportSource(mdlMain.gReport);
    // Printed from the viewer as every other document: a workstation without a printer gets a PDF.
    viewer_->setPrintRoad([](ReportObject& r) { PrintOrSavePdf(r); });
    viewer_->setDisplayGroupTree(showGroupTree_);
    viewer_->setEnableGroupTree(showGroupTree_);
    if (directPrint_) viewer_->PrintReport();
    else viewer_->ViewReport();
}

void ReportViewerWindow::Form_Unload() {
    // Both closeEvent and Show reach this; the flag makes the second call do nothing.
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

void ReportViewerWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // exchange sets the flag and returns its old value, so the fitting runs only on the first
    // showing.
    if (!std::exchange(fitted_, true)) fitPageWidth();
}

void ReportViewerWindow::fitPageWidth() {
    const std::shared_ptr<ReportObject> report = viewer_ ? viewer_->reportSource() : nullptr;
    auto* area = viewer_ ? viewer_->findChild<QScrollArea*>() : nullptr;
    if (!report || !area) return;
    // Millimetres to pixels at 96 per inch: an A4 width of 210 mm gives 210 / 25.4 × 96 ≈ 793.7,
    // rounded to 794.
    const int page = qRound(report->pageSizeMm().width() / 25.4 * 96.0);
    // Everything around the page: the window's frame and margins, the group tree, the vertical scroll bar.
    const int around = width() - area->viewport()->width() + area->verticalScrollBar()->sizeHint().width() + 2;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    if (page + around > width() && screen.isValid()) {
        // The new width is capped at the screen width minus the frame, so the window never grows
        // past the screen.
        const int w = std::min(page + around, screen.width() - (frameGeometry().width() - width()));
        if (w > width()) {
            resize(w, height());
            // Moves the window left only as far as needed to keep its frame on the screen.
            move(std::clamp(x(), screen.left(), std::max(screen.left(), screen.right() - frameGeometry().width() + 1)), y());
        }
    }
    if (page + around <= width()) return;
    auto* zoom = viewer_->findChild<QComboBox*>(QStringLiteral("viewerZoom"));
    if (!zoom) return;
    // Looks from the last zoom entry to the first and takes the first one at or below 100% that
    // fits. With page 794, around 60 and width 700, 75% gives 596 + 60 = 656, which fits; entry 0
    // is the fallback when none fits.
    for (int i = zoom->count() - 1; i >= 0; --i) {
        const double z = zoom->itemData(i).toDouble();
        if (z <= 1.0 && (qRound(page * z) + around <= width() || i == 0)) {
            zoom->setCurrentIndex(i);
            return;
        }
    }
}

frmReportViewer::frmReportViewer(QWidget* parent) : ReportViewerWindow(parent), ui(new Ui::frmReportViewer) {
    ui->setupUi(this);
    // viewer_ must be set here, because Form_Load and fitPageWidth use it.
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
