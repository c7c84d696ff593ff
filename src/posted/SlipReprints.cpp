/*
 * Rebuilds the print staging of an already posted document and sends it out again through
 * SlipPrinter. Each reprint follows the same order. It calls the stored procedure that returns the
 * document's lines and stops with found false when there are none. It then erases and refills this
 * workstation's staging inside one transaction keyed by gHostID, looks the patient up, fills the
 * slip's values and prints under a reprint policy. The drug, in-patient and out-patient objects
 * are created lazily and kept in mdlMain, so later calls reuse them. ReprintItemName names the
 * lines of charge slips and credit memos.
 */
#include "posted/SlipReprints.h"
#include "common/AssessmentReprint.h"
#include "common/EmployeeCharges.h"
#include "common/ItemLookups.h"
#include "common/PatientChecks.h"
#include "common/Staging.h"
#include "common/mdlMain.h"
#include "components/libDrug.h"
#include "components/libOPD.h"
#include "components/libPatient.h"
#include "entrykit/frmChargeSlipCopies.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "printing/ReportSetup.h"
#include <cmath>

namespace rv {

namespace {

// Every read and staging write here runs on the session connection, so the transactions below
// cover them.
db::Connection& conn() { return SessionConnection(); }

// The drug object is created on first use and stored in mdlMain, so later calls reuse it and its
// connection.
libDrug::DrugObject& drug() {
    if (!mdlMain.gDrug) {
        auto d = std::make_shared<libDrug::clsDrug>();
        d->InitConnect(conn().ConnectionString());
        mdlMain.gDrug = d;
    }
    return mdlMain.gDrug->Drug();
}

// This follows the same create-once pattern as drug(), for the in-patient object.
libPatient::Patient& inPatient() {
    if (!mdlMain.gPatient) {
        auto p = std::make_shared<libPatient::Patient>();
        p->InitConnect(conn().ConnectionString());
        mdlMain.gPatient = p;
    }
    return *mdlMain.gPatient;
}

libOPD::OPDPatient& outPatient() {
    if (!mdlMain.gOPDPatient) {
        auto p = std::make_shared<libOPD::OPDPatient>();
        p->InitConnect(conn().ConnectionString());
        mdlMain.gOPDPatient = p;
    }
    return *mdlMain.gOPDPatient;
}

// Dates of posted lines as the slips print them.
QString slipDate(const QString& text) {
    // The stored date format is tried first, then the 12-hour month/day/year form with seconds.
    QDateTime dt = vb::parseStoredDateTime(text.trimmed());
    if (!dt.isValid()) dt = QDateTime::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    // A parsed date loses its seconds. Text that parses as neither form is printed as it came,
    // trimmed.
    return dt.isValid() ? vb::FormatDate(dt, QStringLiteral("MM/dd/yyyy hh:mm AMPM")) : text.trimmed();
}

// Every copy goes out directly, or (charge slips without switch 28) through the report window; client
// ZOT chooses the copies each time and closing that dialog prints nothing.
SlipPrintPolicy reprintPolicy(SlipPrintPolicy::Road road, const QString& pdfPrefix) {
    // Every reprint policy asks for the copy count, marks the job as a reprint and names its PDF
    // with the given prefix. The callers then set the report file or the document kind.
    SlipPrintPolicy p;
    p.road = road;
    p.askCopies = [] { return frmChargeSlipCopies::AskCopies(); };
    p.zeroCopiesPrintsNothing = true;
    p.reprint = true;
    p.pdfPrefix = pdfPrefix;
    return p;
}

}  // namespace

// The item is searched at the session's location. For example, drug "Amox", description "500mg"
// and generic "Amoxicillin" give "Amox (500mg) Amoxicillin" with DrugFirst and "Amoxicillin 500mg
// (Amox)" with GenericFirst.
QString ReprintItemName(const QString& itemId, ReprintNaming naming) {
    libDrug::DrugObject& d = drug();
    if (!d.SearchDrug(itemId, mdlMain.gLocationID)) {
        // A posted line stays on its document after its item left the master.
        const QString name = GetItemNameDesc(itemId).trimmed();
        // The name falls back to the item-master description, then to the trimmed code when that
        // is blank too.
        return name.isEmpty() ? itemId.trimmed() : name;
    }
    const QString drugName = d.DrugName.trimmed(), desc = d.Description.trimmed(), generic = d.GenericName.trimmed();
    // The emptiness test reads the untrimmed generic name. So a generic made only of spaces counts
    // as present, and its trimmed, empty text goes into the formatted name.
    if (d.GenericName.isEmpty()) return drugName + u' ' + desc;
    if (naming == ReprintNaming::DrugFirst) return drugName + QStringLiteral(" (") + desc + QStringLiteral(") ") + generic;
    return generic + u' ' + desc + QStringLiteral(" (") + drugName + u')';
}

QString ReprintStationName(const QString& stationId, const QString& fallback) {
    // Only these six ids get a fixed name, matched exactly and case-sensitively. Any other id, an
    // empty one included, returns the fallback.
    static const std::pair<const char*, const char*> names[] = {
        {"OR", "Operating Room"}, {"ER", "Emergency Room"},   {"DR", "Delivery Room"},
        {"ICU", "Intensive Care Unit"}, {"NIC", "Neunatal ICU"}, {"RR", "Recovery Room"},
    };
    for (const auto& [id, name] : names)
        if (stationId == QLatin1String(id)) return QString::fromLatin1(name);
    return fallback;
}

ReprintResult ReprintChargeSlip(ReprintFrom from, const ReprintSource& src) {
    ReprintResult result;
    // InPatient and Cash both take the in-patient procedure, naming, dosage and patient look-up.
    // Only OutPatient takes the other branch.
    const bool in = from != ReprintFrom::OutPatient;
    const QString stationId = GetStationID(src.idNum, src.refNum);
    // In-patients fall back to the header's station text, out-patients to the bare id. For
    // example, "ER" prints "Emergency Room" either way, while an unlisted "W3" prints the header
    // station for an in-patient and "W3" for an out-patient.
    const QString station = ReprintStationName(stationId, in ? src.station : stationId);

    db::Connection& c = conn();
    // An out-patient's slip shows the discounts billed apart (an employee's) as lines of their own.
    db::Recordset rs = c.call(in ? QStringLiteral("Pharma_GetChargePrint") : QStringLiteral("Pharma_GetChargePrint_New"),
                              {src.idNum, src.refNum});
    // With no lines, found stays false and nothing is staged or printed.
    if (rs.empty()) return result;
    result.found = true;
    // The encoder, dispenser and date come from the first row, before the loop restarts at
    // MoveFirst.
    const QString encoder = rs.text(QStringLiteral("Encoder")).trimmed();
    const QString dispenser = rs.text(QStringLiteral("DispenserName")).trimmed();
    const QString transDate = slipDate(rs.text(QStringLiteral("DateTrans")));
    // Staged under this workstation's own key: another workstation's staging is never touched.
    const QString owner = mdlMain.gHostID;
    {
        db::Transaction t(c);
        // The erase takes the first row's refnum, and the loop refills the staging from the same
        // rows. Erase and refill run inside one transaction that commits only after every line is
        // staged.
        c.call(QStringLiteral("Pharma_EraseCharge"), {owner, src.idNum, rs.text(QStringLiteral("refnum"))});
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            ChargePrintLine line;
            line.OwnerKey = owner;
            line.RefNum = rs.text(QStringLiteral("refnum"));
            // A discount line is named by BilledDiscountName. Other lines go through the drug
            // lookup, DrugFirst for in-patients and GenericFirst for out-patients.
            line.Description = rs.flag(QStringLiteral("DiscountLine"))
                                   ? BilledDiscountName(rs.text(QStringLiteral("ItemID")))
                                   : ReprintItemName(rs.text(QStringLiteral("ItemID")),
                                                     in ? ReprintNaming::DrugFirst : ReprintNaming::GenericFirst);
            line.Quantity = rs.text(QStringLiteral("Quantity"));
            line.Amount = Currency::fromVariant(rs.value(QStringLiteral("Amount")));
            line.IdNum = src.idNum;
            line.ItemID = rs.text(QStringLiteral("ItemID"));
            // The line as it was charged: its discount, net and VAT exemption.
            line.UnitPrice = Currency::fromVariant(rs.valueOr(QStringLiteral("UnitPrice"), 0));
            line.Discount = Currency::fromVariant(rs.valueOr(QStringLiteral("Discount"), 0));
            line.DiscountType = rs.text(QStringLiteral("DiscountType"));
            line.NetAmount = Currency::fromVariant(rs.valueOr(QStringLiteral("NetAmount"), 0));
            line.IsVATExempt = rs.flag(QStringLiteral("VATExempt"));
            // Only in-patient lines carry a dosage.
            if (in) line.Dosage = rs.text(QStringLiteral("DosageID")).trimmed();
            PostChargeLine(line);
        }
        // The staging is committed before the patient look-up. A failed look-up below returns
        // found true with nothing printed, and the staged lines stay until the next reprint of
        // that document erases them.
        t.commit();
    }

    ChargeSlipArgs a;
    a.TransType = QStringLiteral("Reprint");
    a.Encoder = encoder;
    a.IssuedBy = dispenser;
    a.InputUser = owner;
    a.RefNum = src.refNum;
    a.TransDate = transDate;
    a.Doctor = src.doctor.trimmed();
    a.Station = station;
    a.Age = src.age.trimmed();
    a.Sex = src.sex.trimmed();
    a.Remarks = src.remarks;
    SlipPrintPolicy policy;
    if (in) {
        libPatient::Patient& p = inPatient();
        if (!p.LoadInfo(src.idNum)) return result;
        a.PatientName = p.PatientName.trimmed();
        a.PatientID = p.AdmissionNumber.trimmed();
        a.HospNum = p.HospitalNumber.trimmed();
        // For example, prefix "RM" and room "204" print "RM 204". An empty prefix leaves a leading
        // space.
        a.Room = src.roomPrefix + u' ' + p.RoomNumber.trimmed();
        a.Company = SearchAccount(a.PatientID);
        // The request date is the selected list line's date, while TransDate comes from the
        // procedure's first row.
        a.RequestDate = slipDate(src.lineDate);
        a.Package = GetExecutivePackage(src.idNum);
        policy = reprintPolicy(SlipPrintPolicy::Road::CopiesOrViewer28, QStringLiteral("ChargeSlipReprint_"));
        policy.reportFile = QStringLiteral("ChargeSlip1.rpt");
    } else {
        libOPD::OPDPatient& p = outPatient();
        if (!p.Search(src.idNum)) return result;
        a.PatientName = p.PatientName.trimmed();
        a.PatientID = p.OPDNumber.trimmed();
        a.HospNum = p.HospitalNumber.trimmed();
        // The out-patient slip carries the doctor in its ROOM value.
        a.Room = p.Doctor.trimmed();
        // For example, account number "A12" and name "Acct" give "(A12) Acct".
        a.Account = QStringLiteral("(") + p.AccountNumber.trimmed() + QStringLiteral(") ") + p.AccountName.trimmed();
        a.Position = mdlMain.gPosition;
        policy = reprintPolicy(SlipPrintPolicy::Road::CopiesOrViewer28, QStringLiteral("ChargeSlipReprint_"));
        policy.reportFile = QStringLiteral("OPDChargeSlipReprint.rpt");
    }
    // result.output carries SlipPrinter's outcome unchanged, so the caller sees how the copies
    // went out.
    result.output = SlipPrinter(policy).print(a);
    return result;
}

ReprintResult ReprintCreditMemo(ReprintFrom from, const ReprintSource& src, int intOption) {
    ReprintResult result;
    db::Connection& c = conn();
    db::Recordset rs = c.call(QStringLiteral("Pharma_GetCMPrint"), {src.idNum, src.refNum});
    if (rs.empty()) return result;
    result.found = true;
    const QString received = rs.text(QStringLiteral("DispenserName")).trimmed();
    const QString encoder = rs.text(QStringLiteral("Encoder")).trimmed();
    const QString owner = mdlMain.gHostID;
    {
        db::Transaction t(c);
        // The erase is keyed by src.refNum here, while the charge slip uses the first row's
        // refnum.
        EraseCreditMemo(owner, src.idNum, src.refNum);
        // Quantities are staged as absolute values, so a line posted as -2 prints as 2.
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            AppendCreditMemo(owner, src.refNum, ReprintItemName(rs.text(QStringLiteral("ItemID")), ReprintNaming::GenericFirst),
                             std::fabs(rs.number(QStringLiteral("Quantity"))),
                             Currency::fromVariant(rs.value(QStringLiteral("Amount"))), rs.text(QStringLiteral("refnum")), 0,
                             src.idNum);
        t.commit();
    }

    // Option 1 picks the credit-memo files, prefix and kind. Every other value, 0 included, picks
    // the adjustment slip.
    const bool memo = intOption == 1;
    QVariantMap v;
    QString file;
    // Cash goes down the in-patient branch and is looked up as an admission.
    if (from == ReprintFrom::OutPatient) {
        libOPD::OPDPatient& p = outPatient();
        if (!p.Search(src.idNum)) return result;
        v.insert(QStringLiteral("NAME"), p.PatientName.trimmed());
        // The out-patient ADMNUM is the list's id, trimmed, and that slip gets no ROOM. The
        // in-patient slip takes the admission number and room from the patient record.
        v.insert(QStringLiteral("ADMNUM"), src.idNum.trimmed());
        v.insert(QStringLiteral("HOSPNUM"), p.HospitalNumber.trimmed());
        file = memo ? QStringLiteral("OPDCMSlip_2.rpt") : QStringLiteral("OPDAdjustSlip_2.rpt");
    } else {
        libPatient::Patient& p = inPatient();
        if (!p.LoadInfo(src.idNum)) return result;
        v.insert(QStringLiteral("NAME"), p.PatientName.trimmed());
        v.insert(QStringLiteral("ADMNUM"), p.AdmissionNumber.trimmed());
        v.insert(QStringLiteral("ROOM"), p.RoomNumber.trimmed());
        v.insert(QStringLiteral("HOSPNUM"), p.HospitalNumber.trimmed());
        file = memo ? QStringLiteral("CMSlip_2.rpt") : QStringLiteral("AdjustSlip_2.rpt");
    }
    v.insert(QStringLiteral("RECEIVED"), received);
    v.insert(QStringLiteral("ENCODER"), encoder);
    v.insert(QStringLiteral("INPUTUSERID"), owner.trimmed());
    v.insert(QStringLiteral("REFNUM"), src.refNum.trimmed());
    v.insert(QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName);
    v.insert(QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress);
    v.insert(QStringLiteral("REMARKS"), src.remarks);
    const auto report = OpenDocument(file, v);
    // Credit documents take the policy's direct road. Only charge slips may go through the report
    // window.
    SlipPrintPolicy policy = reprintPolicy(SlipPrintPolicy::Road::CopiesOnly,
                                           memo ? QStringLiteral("CreditMemoReprint_") : QStringLiteral("AdjustmentSlipReprint_"));
    policy.documentKind = memo ? QStringLiteral("Credit memo") : QStringLiteral("Adjustment slip");
    result.output = SlipPrinter(policy).print(report, src.refNum);
    return result;
}

ReprintResult ReprintAssessSlip(const ReprintSource& src) {
    ReprintResult result;
    db::Connection& c = conn();
    db::Recordset rs = c.call(QStringLiteral("Pharma_GetCashReprint"), {src.refNum});
    if (rs.empty()) return result;
    result.found = true;
    const QString doctor = rs.text(QStringLiteral("Doctor")).trimmed();
    const QString owner = mdlMain.gHostID;
    {
        db::Transaction t(c);
        // Cash staging uses the literal id "CASH" in place of a patient id, both in the erase and
        // on every line. So each workstation keeps one cash staging per reference.
        c.call(QStringLiteral("Pharma_EraseCharge"), {owner, QStringLiteral("CASH"), src.refNum});
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            ChargePrintLine line;
            line.OwnerKey = owner;
            line.RefNum = src.refNum;
            // Cash lines print their stored description as it is, without ReprintItemName.
            line.Description = rs.text(QStringLiteral("Description"));
            line.Quantity = rs.text(QStringLiteral("Quantity"));
            line.Amount = Currency::fromVariant(rs.value(QStringLiteral("Amount")));
            line.IdNum = QStringLiteral("CASH");
            line.ItemID = rs.text(QStringLiteral("ItemID"));
            line.UnitPrice = Currency::fromVariant(rs.valueOr(QStringLiteral("UnitPrice"), 0));
            line.Discount = Currency::fromVariant(rs.valueOr(QStringLiteral("Discount"), 0));
            line.DiscountType = rs.text(QStringLiteral("DiscountType"));
            line.SCNumber = rs.text(QStringLiteral("SCNumber"));  // the slip prints it under "SC #:"
            // StageReprintNet works on the line before PostChargeLine stages it, so whatever it
            // sets reaches the staging.
            StageReprintNet(line);
            PostChargeLine(line);
        }
        t.commit();
    }
    QVariantMap v;
    // Hospital number, room, issuer and transaction type print blank. The encoder is the employee
    // signed in now, not the one who made the sale.
    v.insert(QStringLiteral("NAME"), src.patientName.trimmed());
    v.insert(QStringLiteral("ADMNUM"), QStringLiteral("CASH"));
    v.insert(QStringLiteral("HOSPNUM"), QString());
    v.insert(QStringLiteral("ROOM"), QString());
    v.insert(QStringLiteral("ENCODER"), mdlMain.gEmployeeName);
    v.insert(QStringLiteral("ISSUEDBY"), QString());
    v.insert(QStringLiteral("TRANSTYPE"), QString());
    v.insert(QStringLiteral("INPUTUSERID"), owner);
    v.insert(QStringLiteral("REFNUM"), src.refNum);
    v.insert(QStringLiteral("HOSPITALNAME"), mdlMain.gCompanyName);
    v.insert(QStringLiteral("HOSPITALADDRESS"), mdlMain.gCompanyAddress);
    v.insert(QStringLiteral("DOCTOR"), doctor);
    v.insert(QStringLiteral("POSITION"), mdlMain.gPosition);
    v.insert(QStringLiteral("REMARKS"), src.remarks);
    const auto report = OpenDocument(QStringLiteral("AssessSlip.rpt"), v);
    SlipPrintPolicy policy = reprintPolicy(SlipPrintPolicy::Road::CopiesOnly, QStringLiteral("AssessSlipReprint_"));
    policy.documentKind = QStringLiteral("Assessment");
    policy.oneCopy = true;
    result.output = SlipPrinter(policy).print(report, src.refNum);
    return result;
}

}  // namespace rv
