#pragma once
#include "charging/ChargeLine.h"
#include "charging/PriceContext.h"
#include "charging/PricingRules.h"
#include "common/RequestServing.h"
#include "platform/db/Recordset.h"
#include "platform/FormDialog.h"
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace Ui {
class frmCommEntry;
}

namespace rv {

namespace libDrug {
class DrugObject;
}
class FlexGrid;
class GridEditor;
class RequestLines;
struct ChargeSlipArgs;
struct SlipPrintResult;

// "Communication File Entry ( IN-PATIENT )": serves one nursing station's pending request for one admitted
// patient. The opener sets RequestedStationID, then PatientID, calls PatientInitial (which loads the
// window), shows it modally and reads CancelledForm afterwards. Each grid row draws one request line
// (ChargeLine); the window changes its lines and redraws them, never reading a cell back.
class frmCommEntry : public FormDialog {
    Q_OBJECT
public:
    explicit frmCommEntry(QWidget* parent = nullptr);
    ~frmCommEntry() override;

    // Opening properties.
    QString RequestedStationID, PatientID, Station;
    // CancelledForm (FormDialog) stays True when the user left without serving.
    void PatientInitial();

    // Grid columns.
    enum Col {
        colNo = 0, colCode = 1, colGeneric = 2, colDesc = 3, colBrand = 4, colSupplier = 5, colPNF = 6, colUOM = 7,
        colDosage = 8, colRequested = 9, colQty = 10, colStock = 11, colAmount = 12, colRemarks = 13,
        colCancelRemarks = 14, colMainPrice = 15, colRequestNumber = 16, colSCDiscount = 17, colNurse = 18,
        colRequestDate = 19, colMark = 20, colOldAmount = 21, colCodeAsRequested = 22, colGenericMark = 23,
        colGenericMark2 = 24, colOutPrice = 25, colSellPriceIn = 26, colChoice = 27, colFixedCharge = 28,
        colPosted = 29, colBarCode = 30, colScanned = 31, colBasePrice = 32, colUnused = 33, kCols = 34,
        colIssued = colQty, colGenericRequest = colGenericMark2  // the names the other request windows give them
    };
    // The pictures of the check-box cells.
    static const QString kUnchecked, kChecked, kGrey, kWrong;

protected:
    // The texts and settings in which the out-patient twin of this window differs.
    struct Variant {
        QString incomplete = QStringLiteral("Entries has incomplete information.  Please check.");
        QString noDoctor = QStringLiteral("pls add requesting doctor..");
        QString shortStock = QStringLiteral("Item(s) in the list has insufficient stocks. Unable to process request.");
        QString stockNotAvailable = QStringLiteral(
            " ==> Stock is not available to fill Prescription. Please enter quantity not greater than the stock onhand.");
        QString licenceTail = QStringLiteral(" on build file module. ");
        QString lineBreak = QStringLiteral("\n");
        QString inactiveLine = QStringLiteral("Drug in line  ");
        bool scanFillsItemColumns = false;  // a line changed to a scanned item also takes its brand, generic, unit
        QString duplicateOnSave = QStringLiteral("There are duplicate Medicine in the grid!");
        bool recomputeStock = true;         // the stock is read again before the stock checks
        QString inOut = QStringLiteral("I");
        bool creditMemoIsRequestedItem = true;  // the stock card's memo field carries the requested item
        QString postedList = QStringLiteral("frmListPosted");
        QString slipReport = QStringLiteral("ChargeSlip.rpt");
        bool numbersGenericLines = true;    // a generic line shows its number (with "+" until it has an item)
        bool firstDoctorOnly = true;        // an opening serves only the first pending request's doctor
    };
    frmCommEntry(QWidget* parent, Variant variant);

public:
    // Loading and the window's services.
    void Form_Load() override;
    bool ExcemptCol(int col) const;
    bool BlankRow(int row) const;
    bool CanSaveRow(int row) const;
    bool canSave() const;
    QString TotalCharges() const;
    void LoadListProfile(const QString& idNum, const QString& itemCode, int row);
    void Mark_FixedPrice();
    void MarkAntiBiotic();
    void MarkMedicare();
    void SetSupplierColWidth();
    void SetPNFColWidth();
    void SetGenericNameColWidth();
    void WidenForm();
    int formWidthTwips() const { return formWidthTwips_; }

    // Commands.
    void cmdCancel_Click();
    void cmdProceed_Click();
    void cmdEXT_Click();
    void cmdDelay_Click();
    void chkOPPrice_Click();
    void cmdClose_Click();
    void cmdSave_Click();
    void cmdPrintSave_Click();
    virtual void cmdPosted_Click();
    void grdItemList_EnterCell();
    // The floating cell editor: opened over an editable cell of an open line; Enter commits.
    void PutTextBox(int row, int col);
    // Enter in the editor: commitEditor(true).
    void txtEntry_DblClick();
    void txtEntry_Navigate(int key);
    void UpDown_Change(bool up);
    // The item-entry command of the editor: the item of column 1 (or, with the barcode check, the scan of
    // the line's barcode), the dosage of column 8.
    void cmdEntry_Click();
    void cmdDocCode_Click();
    int ScanRow = 0;
    // A double-click on a line: the senior-citizen discount toggle of column 17.
    void grdItemList_DblClick(int col);
    void timerB_Timer();
    // The issued-quantity commit of the current line; true when the line took the quantity.
    bool commitQuantity(const QString& text);
    // What Enter does with the cell being edited: its quantity, code or dosage committed through their checks,
    // then (moveOn) the next entry cell. True when the line took what was typed.
    bool commitEditor(bool moveOn);
    GridEditor* editor() const { return editor_.get(); }
    void cmdPrintPrescription_Click();
    void cmdDrugProfile_Click();
    // Medicine labels: the label report, labels drawn on the default printer, stored QR pictures.
    void chkQrCode_Click();
    void chkBarcode_Click();
    void cmdPrintBarCode_Click();
    void cmdQRCode_Click();
    void cmdQRQR_Click();

    // Posting.
    bool HasDuplicateLines(int codeCol, int amountCol) const;
    virtual bool Validate();
    int InactiveDrugs();
    void RecomputeItemStock();
    // Posts the request in one transaction and answers the slip number used; on a failure nothing is
    // written, the grid is as it was and the error is raised to the caller.
    QString Save();
    QString GetChargePrint();
    virtual SlipPrintResult PrintChargeSlip(const QString& slip, const QString& employeeCode, const QString& stagingUser);
    void PrintBarcodeReport(const QString& slip);

    FlexGrid* grid() const;
    // The request line of a grid row (from 1) and all of them; redraw after changing one.
    ChargeLine& line(int row);
    const std::vector<ChargeLine>& lines() const;
    void redrawLine(int row);
    // A line's amount and issued quantity as shown (the texts the pricing and the checks give) and their values.
    static void setAmount(ChargeLine& l, const QString& text);
    static void setQuantity(ChargeLine& l, const QString& text);
    QString patInfo(int index) const;
    void setPatInfo(int index, const QString& text);
    bool loaded() const { return loaded_; }

protected:

    // The out-patient window prices its lines by its own rules and shows its prices in its own columns.
    virtual void layoutGrid();
    virtual QStringList renderLine(const ChargeLine& l, int row) const;
    virtual void priceEnteredLine(int row, const RequestItem& item, bool scanned);
    virtual void priceSubstitute(int row, const RequestItem& item);
    virtual void priceQuantity(int row, double quantity);
    virtual void fillSlipArgs(ChargeSlipArgs&) const {}
    // A pending request's line: item is the item found for it, or none for a generic request (its name given).
    virtual void addPendingLine(const db::Recordset& rs, const RequestItem* item, const QString& genericName);
    void loadPendingRequests(db::Recordset& rs);

    void fillMasterColumns(ChargeLine& l, const QString& code);
    // A loaded line's fields from the pending request's row.
    ChargeLine requestLine(const db::Recordset& rs) const;
    void addDrugLine(const db::Recordset& rs, const RequestItem& item, double qty);
    void addGenericLine(const db::Recordset& rs, const QString& genericName);
    void priceLoadedLine(ChargeLine& l, const QString& code, double qty);
    PriceResult takePrices(ChargeLine& l, const pricing::RuleList& rules, const ItemPrices& prices, double qty) const;
    bool hasLine(int row) const;
    void closeLine(int row);
    void fitColumns();
    void widenFor(int col, int twips);
    // The grid as a list opens, by the window's column tables (headers, widths in twips): the cancel remarks
    // headed only under switch 209 (hideReasons: and hidden without it), the columns the editor never opens
    // on, the code and dosage cells with the editor's button, the quantity with its spinner.
    void layoutColumns(const char* const* headers, const int* widths, int cols, std::initializer_list<int> readOnly,
                       bool hideReasons);
    bool cancelLine(const QString& reason);
    void refreshTotal();
    void printLabel(int row, const QString& quantityLine);
    // Puts the item of the editor on the current line; false when it is a duplicate, not found or inactive.
    bool enterItem(bool scanned);
    bool substituteItem(int row, const QString& code);
    bool checkLarge(double quantity, double unitPrice) const;
    // The code or dosage of the cell being edited, through the editor's companion; true when the line took it.
    bool commitEntry(bool moveOn);
    // Enabled while the lines can be saved or the editor holds typing; grey, their tips name the line.
    void showSaveButtons();
    libDrug::DrugObject& drug() const;
    RequestItem searchItem(const QString& code, const QString& locationId) const;
    void checkScan();
    void advanceScan();
    void saveAndClose(bool print);
    void reloadRequest();  // the request as it stands now, after another workstation took lines away
    bool saveRows(QString& slip);
    bool savePrints_ = false;  // the next save is Print and Save
    QWidget* ctl(const char* name) const;

    Variant variant_;
    std::unique_ptr<Ui::frmCommEntry> ui;
    std::array<int, 35> readOnly_{};
    std::array<float, 35> companion_{};
    std::array<qint16, 35> maxLength_{};
    bool loaded_ = false;
    bool senior_ = false;
    int formWidthTwips_ = 0;
    int designedWidth_ = 0;   // the window's width and "Total Charges" text before any load, for a reload
    QString designedTotal_;
    QString approver_;
    // The admission this window looked up: every posted row is written under it.
    QString hospNum_, idNum_, roomId_;
    PriceContext priceContext_;
    std::unique_ptr<GridEditor> editor_;
    std::unique_ptr<RequestLines> lines_;
    class QTimer* timerB_ = nullptr;
    bool loading_ = false;
    bool lastSavePosted_ = false;
    int lastSaveCancelled_ = 0;
};

// Registers the request-serving windows with the console's window registry.
void registerRequestWindows();

}  // namespace rv
