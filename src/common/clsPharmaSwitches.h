#pragma once
#include <QString>
#include <array>

namespace rv {

namespace db {
class Connection;
}

// The pharmacy switches (tbPharmaSwitch), loaded once at start-up, and three hospital flags.
class clsPharmaSwitches {
public:
    // Keys 1 to 101 and 200 to 209; the key text must match exactly ("203 " and "0203" are ignored).
    void Load(db::Connection& c);

    // The loaded value of a key the object keeps (false for any other key).
    bool Switch(int key) const;

    bool DisplayPNFInCommunicationEntry(const QString& clientCode) const;
    bool IsBrantleHospital() const { return brantle_; }
    bool ActivateCashierRegularVATDeduction(const QString& clientCode) const;
    bool DisplaySupplierInCommunicationEntry(const QString& clientCode) const;
    bool EnableDailyIncomeCashSalesByDispenser() const { return Switch(202); }
    bool PharmacyCashStandAlone() const { return Switch(24); }

    bool Switch1() const { return Switch(1); }
    bool Switch13() const { return Switch(13); }
    bool Switch16() const { return Switch(16); }
    bool Switch17() const { return Switch(17); }
    bool Switch25() const { return Switch(25); }
    bool Switch28() const { return Switch(28); }
    bool Switch93() const { return Switch(93); }
    bool Switch200() const { return Switch(200); }
    bool Switch201() const { return Switch(201); }
    bool Switch205() const { return Switch(205); }
    bool Switch206() const { return Switch(206); }
    bool Switch207() const { return Switch(207); }
    bool Switch208() const { return Switch(208); }
    bool Switch209() const { return Switch(209); }

private:
    static int slot(int key);
    std::array<bool, 111> values_{};  // 1..101 at 0..100, 200..209 at 101..110
    bool billingVat_ = false;
    bool brantle_ = false;
};

// One pharmacy switch, read afresh at every call; a missing key or Null is off.
bool IsPharmaSwitchOn(const QString& key);
// One inventory switch; on only when the value is the Boolean true. Errors show the shared error box
// and answer false.
bool GetInvSwitch(const QString& key);
// Copies inventory switches 106, 103, 104 and loads the pharmacy switches; errors show the shared error
// box and start-up goes on.
void LoadSwitches();

}  // namespace rv
