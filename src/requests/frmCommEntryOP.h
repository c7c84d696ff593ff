#pragma once
#include "charging/PricingRules.h"
#include "requests/frmCommEntry.h"

class QLabel;
class QTimer;

namespace rv {

// "Communication File Entry ( OUT-PATIENT )": serves one pending request of a clinic or the emergency room
// for one out-patient. It is the in-patient request window with the out-patient's header, prices,
// stock-card fields and slip. The opener sets StationName, RequestedStationID and PatientID, calls
// Form_Load, shows it modally and reads CancelledForm afterwards.
class frmCommEntryOP : public frmCommEntry {
    Q_OBJECT
public:
    explicit frmCommEntryOP(QWidget* parent = nullptr);
    ~frmCommEntryOP() override;

    QString StationName;

    // The out-patient request grid has 32 columns: the in-patient window's 33rd and 34th are not used.
    static constexpr int kOPCols = 32;

    void Form_Load() override;
    // The charged account takes the out-patient price.
    bool isForOutPrice(const QString& accountNumber) const;
    void TimerPrice_Timer();
    QTimer* timerPrice() const { return TimerPrice; }
    QString accountNumber() const { return account_; }

protected:
    void layoutGrid() override;
    QStringList renderLine(const ChargeLine& l, int row) const override;
    void priceEnteredLine(int row, const RequestItem& item, bool scanned) override;
    void priceSubstitute(int row, const RequestItem& item) override;
    void priceQuantity(int row, double quantity) override;
    void fillSlipArgs(ChargeSlipArgs& args) const override;

private:
    static Variant outPatientVariant();
    void addPendingLine(const db::Recordset& rs, const RequestItem* item, const QString& genericName) override;
    void writePrices(ChargeLine& l, const PriceResult& r, const ItemPrices& prices, const RequestItem& item);

    QString account_;
    QLabel* lblPrice = nullptr;
    QTimer* TimerPrice = nullptr;
};

// Registers the out-patient request window with the console's window registry.
void registerOutPatientRequestWindow();

}  // namespace rv
