#pragma once
#include "platform/report/ReportObject.h"
#include "printing/SavedDocumentPrint.h"
#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmView;
}

namespace rv {

class ReportViewer;

// The report window: callers set its report properties and WhatReport (or hand over a prepared
// report with LoadReport), then show it. Loading dispatches on the code to the report's opener, stamps
// the hospital's name and address, logs the tables on, exports when the opener asked, and shows the
// report. One shared instance; its properties keep their values between showings.
class frmView : public QDialog {
    Q_OBJECT
public:
    static frmView& Instance();
    // Drops the shared instance (the next use creates a fresh one with empty properties).
    static void ResetInstance();
    ~frmView() override;

    // How the dispatcher calls an opener: with the export flag and the report path, with the export
    // flag only, or with nothing.
    enum class OpenerShape { ExportAndPath, ExportOnly, NoArguments };
    using Opener = std::function<void(frmView& view, bool& blnExport, QString& strFileName)>;
    // Registers the opener of a report code (1 to 97). `name` is the opener's procedure name, used in
    // the error box when it fails; the opener's own errors end the program after that box.
    static void RegisterOpener(int code, OpenerShape shape, const QString& name, Opener opener);
    static bool HasOpener(int code);

    // Report properties: plain stored values read by the openers.
    qint16 WhatReport = 0;
    bool clickedPrint = false;
    // The saved document shown, if any: a print of it that fails says it was saved and where to reprint it.
    std::optional<SavedDocument> printedDocument;
    QDate ReportDate;
    QString StartDate, EndDate, RangeStart, RangeEnd, Shift, DispenserCode, LocationID, ItemClassificationID, ItemID,
        ItemName, DrugCode, DrugName, OnHand;
    bool Checked = false;
    qint16 IN_OR_OUT = 0, ReportType = 0;
    QString PatientType, CardTypeID, CardNum, Station, CreditMemo, Chargeslip, Status, EmployeeNumber;
    QString AdmNum, HospNum, PatientName, Doctor, Room, Company, Age, Sex, Package, DiscNameAssess, vlRefnum;
    double TotalPosted = 0, TotalReturned = 0, TotalDiscount = 0, TotalAdjusted = 0;
    QString DocCode, isHM;
    bool isHomeMeds = false;
    QString SwitchBarcode;
    QString PrescriptionItemName, PrescriptionItemDesc, PrescriptionDosage, PrescriptionQuantity,
        PrescriptionPatientName, PrescriptionDoctor, PrescriptionPRC, PrescriptionPTR, PrescriptionTIN,
        PrescriptionSTwo, isDoctor;

    // Hands over a prepared report; WhatReport becomes 999.
    void LoadReport(std::shared_ptr<ReportObject> report);
    // Loads and shows the window; a modal show returns when the user closes it. A modeless show while
    // the window is open reloads it with the new report.
    int Show(bool modal = true);

    void Form_Load();
    void Form_Unload();
    void OpenReport(bool& blnExport, QString& strFileName);
    void SetLogOnInfo();
    void ExportReport(QString& strFileName);
    void RePrintPrescription(bool& blnExport, QString& strFileName);
    void PrintPrescription(bool& blnExport, QString& strFileName);

    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();

    // For the openers: the engine's application object (created when missing), the current report,
    // and a helper that finds a report file, opens it as the current report and answers its path.
    ReportApplication& Application();
    std::shared_ptr<ReportObject> CurrentReport() const { return report_; }
    void setCurrentReport(std::shared_ptr<ReportObject> r) { report_ = std::move(r); }
    QString OpenReportFileNamed(const QString& fileName);
    ReportViewer* CRViewer1() const;

    // The save dialog of the panel's exports (tests answer it): title and filter in, file name out.
    std::function<QString(const QString& filter)> SaveDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit frmView(QWidget* parent = nullptr);
    void OpenListOfRefill(bool& blnExport, QString& strFileName);
    void OpenBarQR(bool& blnExport, QString& strFileName);
    void OpenCashDailySalesRange();
    bool printShownReport();
    void panelExport(const QString& filter, const QString& suffix, int format);
    // The viewer fills the window; below the panel while it is shown, so the panel hides no part of the page.
    void placeViewer();
    void watchKeys();

    std::unique_ptr<Ui::frmView> ui;
    std::unique_ptr<ReportApplication> app_;
    std::shared_ptr<ReportObject> report_;
    std::shared_ptr<ReportObject> handedOver_;
    bool loaded_ = false;
    bool openFailed_ = false;     // this showing's opener failed and told why
    bool panelPrinting_ = false;  // the panel's print runs: it does not count as printed from the window
    bool printFailed_ = false;    // the last print from the window failed and was told
};

}  // namespace rv
