#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmReportViewer;
class frmReportViewervbModal;
}

namespace rv {

class ReportViewer;

// The shared report's viewer windows: each display uses a new window, which shows gReport and
// releases it when it closes. The two windows differ only in their names.
class ReportViewerWindow : public QDialog {
    Q_OBJECT
public:
    // Write-only in use: set before the window is shown.
    void setShowGroupTree(bool show) { showGroupTree_ = show; }
    void setDirectPrint(bool direct) { directPrint_ = direct; }
    ReportViewer* CRViewer1() const { return viewer_; }

    // Loads (report source, group tree, view or print), shows the window modally and unloads it.
    int Show();
    void Form_Load();
    void Form_Unload();

protected:
    explicit ReportViewerWindow(QWidget* parent) : QDialog(parent) {}
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    ReportViewer* viewer_ = nullptr;

private:
    // A page wider than the window widens it as far as the screen allows; what is still too wide is shown
    // at the largest zoom that fits, so that no page opens cut at its right edge.
    void fitPageWidth();
    bool fitted_ = false;
    bool showGroupTree_ = false;
    bool directPrint_ = false;
    bool unloaded_ = false;
};

class frmReportViewer : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget* parent = nullptr);
    ~frmReportViewer() override;

private:
    std::unique_ptr<Ui::frmReportViewer> ui;
};

class frmReportViewervbModal : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit frmReportViewervbModal(QWidget* parent = nullptr);
    ~frmReportViewervbModal() override;

private:
    std::unique_ptr<Ui::frmReportViewervbModal> ui;
};

}  // namespace rv
