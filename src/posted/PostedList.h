#pragma once
#include "platform/Currency.h"
#include "posted/SlipReprints.h"
#include <QDialog>
#include <memory>

namespace Ui {
class PostedList;
}
class QLabel;

namespace rv {

class FlexGrid;

// Which patients a posted-items list shows and how it finds, totals and reprints them.
enum class PostedListKind {
    InPatient,   // an admission's posted lines; senior-citizen and patients-med flags, drug profile
    OutPatient,  // an out-patient visit's posted lines; adjustments lower the posted total
    Cash,        // a patient's paid pharmacy cash sales; reprints the assessment slip
    Employee,    // a patient's posted lines by hospital number; no find, no flags
};

// The posted-items list: one patient's posted issues, returns and adjustments with their totals, the
// senior-citizen discount view, the printed list and the reprint of the selected line's document.
// Callers set IDNum (empty: the user finds the patient) and show it modally; the employee member takes
// HospNum and PatientName instead.
class PostedList : public QDialog {
    Q_OBJECT
public:
    struct Property {
        static constexpr const char* IDNum = "IDNum";
        static constexpr const char* HospNum = "HospNum";
        static constexpr const char* PatientName = "PatientName";
    };
    // Grid columns the list reads; colBilledApart (hidden) is an issued line's share of a discount billed
    // apart, an employee's.
    enum Column { colDate = 0, colRef = 1, colCode = 4, colTransaction = 5, colAmount = 7, colDiscount = 8,
                  colRoomPrefix = 11, colGross = 13, colBilledApart = 16 };

    explicit PostedList(PostedListKind kind, QWidget* parent = nullptr);
    ~PostedList() override;
    PostedListKind kind() const { return kind_; }

    QString IDNum, HospNum, PatientName;
    QString Age, Sex;  // of the last drug profile

    // Lays the window out and, when an id was given, finds it.
    void Form_Load();
    void ClearGridList();
    void ClearAll();
    void ComputeTotals();
    void SCDiscounter(bool IsDiscount);
    void GetParameters(const QString& strIDNum);

    void cmdFind_Click();
    void chkSenior_Click();
    void chkPatientsMed_Click();
    void cmdUpdateSC_Click();
    void cdmPrintPosted_Click();
    void cmdPrintSeniorList_Click();
    void cmdDrugProfile_Click();
    void cmdPrint_Click();
    void cmdClose_Click();

    FlexGrid* grid() const;
    QLabel* patInfo(int index) const;
    QString remarks() const { return mRemarks; }
    // A cell's amount: the leading number of its text once the thousands commas are gone.
    static double cellAmount(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void findAdmission();
    void findVisit();
    void findCash();
    bool findCashInPatient();
    bool findCashOutPatient();
    void showList(const db::Recordset& rs);
    Currency billedApart() const;
    void applySeniorFlag(bool on, bool discountPass);
    void loadSeniorCard();
    void printList(int whatReport, bool withAdjusted, bool log);
    void afterFind();
    ReprintSource reprintSource() const;
    void runReprint(const QString& transaction);

    std::unique_ptr<Ui::PostedList> ui;
    PostedListKind kind_;
    QString mRemarks;
    bool loaded_ = false;
};

class frmListPosted : public PostedList {
    Q_OBJECT
public:
    explicit frmListPosted(QWidget* parent = nullptr) : PostedList(PostedListKind::InPatient, parent) {}
};
class frmListPostedOP : public PostedList {
    Q_OBJECT
public:
    explicit frmListPostedOP(QWidget* parent = nullptr) : PostedList(PostedListKind::OutPatient, parent) {}
};
class frmListPostedCash : public PostedList {
    Q_OBJECT
public:
    explicit frmListPostedCash(QWidget* parent = nullptr) : PostedList(PostedListKind::Cash, parent) {}
};
class frmListPostedEM : public PostedList {
    Q_OBJECT
public:
    explicit frmListPostedEM(QWidget* parent = nullptr) : PostedList(PostedListKind::Employee, parent) {}
};

}  // namespace rv
