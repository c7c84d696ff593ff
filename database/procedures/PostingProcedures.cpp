#include "database/procedures/AllProcedures.h"
#include "database/procedures/ProcHelpers.h"
#include "platform/AppError.h"
#include "platform/Vb.h"
#include <QRegularExpression>

namespace rv::database::procedures {

namespace {

QString day(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd")); }

// A timestamp handed over as text ("mm/dd/yyyy hh:mm:ss" or ISO), stored as ISO; the server's time
// when the text is no date.
QString storedTime(Connection& c, const QVariant& v) {
    QDateTime dt = vb::fromDbValue(v);
    if (!dt.isValid()) dt = c.serverNow();
    return vb::toIso(dt);
}

QVariant nullIfEmpty(const QVariant& v) { return v.toString().isEmpty() ? QVariant() : v; }

void registerLookups() {
    // ---- items and prices
    add("Pharma_GetActualAmount", {text("@strRefNum", 30), text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -Amount ELSE Amount END) AS Amount "
                                      "FROM tbInvStockCard WHERE RefNum = ? AND ItemID = ? HAVING COUNT(*) > 0"),
                       {a[0], a[1]});
    });
    add("Pharma_GetGSISAmount", {text("@strItemID", 20), text("@strLocationID", 10), integer("@intOption")},
        [](Connection& c, ProcArgs& a) {
            return c.query(QStringLiteral("SELECT COALESCE(GSISAmount, 0) AS GSISAmount FROM tbInvent "
                                          "WHERE ItemID = ? AND LocationID = ?"),
                           {a[0], a[1]});
        });
    add("Pharma_GetDiscountInfo", {text("@strCardNum", 20), text("@strItemID", 20), text("@strCardTypeID", 10)},
        [](Connection& c, ProcArgs& a) {
            return c.query(QStringLiteral("SELECT COALESCE(d.Discount, 0) AS Discount FROM tbPharmaCardDiscount d "
                                          "JOIN tbPharmaCardMaster m ON m.CardNum = ? AND m.CardTypeID = d.CardTypeID "
                                          "WHERE d.ItemID = ? AND d.CardTypeID = ?"),
                           {a[0], a[1], a[2].toString().toLongLong()});
        });
    // What was bought on the card this month.
    add("sp_Pharma_CountPurchasedItem", {text("@strCardNum", 20), text("@strItemID", 20), text("@strCardTypeID", 10)},
        [](Connection& c, ProcArgs& a) {
            const QString month = c.serverNow().toString(QStringLiteral("yyyy-MM"));
            return c.query(QStringLiteral("SELECT COALESCE(SUM(Quantity), 0) AS Quantity FROM tbPharmaCardPurchase "
                                          "WHERE CardNum = ? AND ItemID = ? AND CardTypeID = ? AND SUBSTR(PurchaseDate, 1, 7) = ?"),
                           {a[0], a[1], a[2].toString().toLongLong(), month});
        });
    add("Pharma_GetAntiBioticClass", {text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT AntibioticClassID FROM tbInvMaster WHERE ItemID = ?"), {a[0]});
    });
    // A label is a duplicate when another item prints the same name and description.
    add("sp_Pharma_DuplicateBarcode", {text("@strItemID", 20), text("@strLabel", 300)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvMaster WHERE ItemID <> ? AND "
                                      "COALESCE(ItemName, '') || COALESCE(ItemDesc, '') = ?) THEN 1 ELSE 0 END AS Duplicate"),
                       {a[0], a[1]});
    });
    // The text of the regulated-drug item query at the given locations, e.g. ('20'); the item master is
    // "b" and the text ends in a condition so that callers can append theirs.
    add("Fn_Inv_PDEASQL", {text("@strLocations", 200)}, [](Connection&, ProcArgs& a) {
        static const QRegularExpression code(QStringLiteral("'([A-Za-z0-9]+)'"));
        QStringList codes;
        for (auto it = code.globalMatch(a.text(0)); it.hasNext();) codes << u'\'' + it.next().captured(1) + u'\'';
        if (codes.isEmpty()) throw AppError(QStringLiteral("Fn_Inv_PDEASQL: no location given."));
        const QString sql = QStringLiteral(
            "SELECT b.ItemID, b.ItemName, b.ItemDesc, i.LocationID, i.OnHand FROM tbInvMaster b "
            "INNER JOIN tbInvClassification c ON c.ItemClassificationID = b.ItemClassificationID "
            "INNER JOIN tbInvent i ON i.ItemID = b.ItemID AND i.LocationID IN (%1) "
            "WHERE (c.ItemClassificationName LIKE '%Dangerous Drug%' OR c.ItemClassificationName LIKE '%REGULATED DRUGS%')")
                                .arg(codes.join(QStringLiteral(", ")));
        return Recordset({QStringLiteral("PDEA")}, {{sql}});
    });

    // ---- account prices
    add("Radiology_CheckIfHMO", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT Class FROM RADIOLOGY..tbHMOPatient WHERE IDNum = ?"), {a[0]});
    });
    add("PharmaCSR_GetHMOPrice", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(HMOPrice, SellingPriceIn, 0) AS HMOPrice FROM tbInvent "
                                      "WHERE ItemID = ? AND LocationID = ?"),
                       {a[0], a[1]});
    });
    add("sp_Inv_GetVAPrice", {text("@strIDNum", 15), text("@strItemID", 20), text("@strLocationID", 10)},
        [](Connection& c, ProcArgs& a) {
            return c.query(QStringLiteral("SELECT COALESCE(VASellingPrice, SellingPriceIn, 0) AS VASellingPrice FROM tbInvent "
                                          "WHERE ItemID = ? AND LocationID = ?"),
                           {a[1], a[2]});
        });
    add("sp_Bui_GetTorvenaPatient", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(Torvena, 0) AS Torvena FROM Build_File..tbCoTorvenaPatient WHERE IDNum = ?"),
                       {a[0]});
    });
    add("PharmaCSR_GetTorvenaPrice", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(TorvenaPrice, SellingPriceIn, 0) AS TorvenaPrice FROM tbInvent "
                                      "WHERE ItemID = ? AND LocationID = ?"),
                       {a[0], a[1]});
    });

    // ---- patients and accounts
    add("Pharma_CheckClearance", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT IDNum, DepartmentID, ClearDate FROM tbPharmaClearance WHERE IDNum = ?"), {a[0]});
    });
    add("Pharma_GetOpdAdmissionDate", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT SUBSTR(AdmDate, 1, 10) AS AdmDate, ? AS DateToday "
                                      "FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?"),
                       {day(c.serverNow()), a[0]});
    });
    add("Pharma_SearchAccount", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT p.AccountNum AS AccountNum, COALESCE(k.Company, '') AS Company FROM "
                                      "(SELECT AccountNum FROM PATIENT_DATA..tbPatient WHERE IDNum = ? UNION ALL "
                                      " SELECT AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?) p "
                                      "LEFT JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = p.AccountNum LIMIT 1"),
                       {a[0], a[0]});
    });
    // The station a posted slip came from: the request line that the slip served, else the patient's station.
    add("Pharma_GetStation", {text("@strIDNum", 15), text("@strRefNum", 30)}, [](Connection& c, ProcArgs& a) {
        Recordset rs;
        if (!a.text(1).isEmpty())
            rs = c.query(QStringLiteral("SELECT COALESCE(StationID, '') AS StationID FROM STATION..tbNurseCommunicationFile "
                                        "WHERE IDNum = ? AND ChargeSlip = ? LIMIT 1"),
                         {a[0], a[1]});
        if (rs.empty())
            rs = c.query(QStringLiteral("SELECT COALESCE(StationID, '') AS StationID FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"),
                         {a[0]});
        return rs;
    });
    add("Pharma_GetChargesAccount", {text("@strAccountNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN SummaryCode = 'PC' THEN -Amount ELSE Amount END), 0) AS Amount "
                                      "FROM tbInvStockCard WHERE AcctNum = ?"),
                       {a[0]});
    });
    // The company that pays for a patient; empty when the patient pays for himself.
    add("Pharma_GetCompany", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT CASE WHEN p.AccountNum IS NULL OR p.AccountNum = p.HospNum THEN '' "
                                      "ELSE COALESCE(k.Company, '') END AS Company FROM "
                                      "(SELECT HospNum, AccountNum FROM PATIENT_DATA..tbPatient WHERE IDNum = ? UNION ALL "
                                      " SELECT HospNum, AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ?) p "
                                      "LEFT JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = p.AccountNum LIMIT 1"),
                       {a[0], a[0]});
    });
    add("sp_Build_GetExecutivePackage", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(Package, '') AS Package FROM BUILD_FILE..tbCoPatientPackage WHERE IDNum = ?"),
                       {a[0]});
    });
    // Charging on account is closed once the bill is.
    add("Pharma_OkeyCharge", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT CASE WHEN COALESCE(Billed, 0) <> 0 THEN 0 ELSE 1 END AS OK "
                                      "FROM PATIENT_DATA..tbPatient WHERE IDNum = ?"),
                       {a[0]});
    });
    // An out-patient visit can be charged while it is open.
    add("Pharma_OkeyChargeOPD", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT IDNum FROM PATIENT_DATA..tbOutPatient WHERE IDNum = ? AND COALESCE(RecordStatus, '') = ''"),
                       {a[0]});
    });
    add("Pharma_IssuedDate", {text("@strIDNum", 15), text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT SUBSTR(MAX(TransDate), 1, 10) AS DateIssued, ? AS DateToday FROM tbInvStockCard "
                                      "WHERE IdNum = ? AND ItemID = ? AND SummaryCode = 'PH' HAVING COUNT(*) > 0"),
                       {day(c.serverNow()), a[0], a[1]});
    });
}

void registerNumbers() {
    // Counter row created at 1 for an employee who has none, so the first advance gives a usable number.
    add("UpdateChargeSlip_PerUser", {text("@strUserID", 10)}, [](Connection& c, ProcArgs& a) {
        c.execute(QStringLiteral("INSERT INTO tbChargeSlipTerminal (UserID, ChargeSlip) VALUES (?, 1) "
                                 "ON CONFLICT(UserID) DO UPDATE SET ChargeSlip = COALESCE(tbChargeSlipTerminal.ChargeSlip, 1) + 1"),
                  {a[0]});
        return Recordset();
    });
    add("sp_Pharma_Validate_Chargeslip", {text("@strChargeSlip", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT RefNum FROM tbInvStockCard WHERE RefNum = ? LIMIT 1"), {a[0]});
    });
}

// Owner keys of the staging tables hold an employee code or a workstation's host id (up to 30
// characters); cut shorter, two workstations with a common prefix would clear each other's rows and
// the reports, which ask for the full key, would find none.
constexpr int kOwnerKeySize = 30;

void registerStaging() {
    add("Pharma_EraseCharge", {text("@strUserID", kOwnerKeySize), text("@strIdNum", 15), text("@strRefNum", 30)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("DELETE FROM tbPharmaChargePrint WHERE UserID = ? AND IdNum = ? AND RefNum = ?"), {a[0], a[1], a[2]});
            return Recordset();
        });
    add("Pharma_EraseCharge_Dump", {text("@strUserID", kOwnerKeySize), text("@strIdNum", 15), text("@strRefNum", 30)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("DELETE FROM tbPharmaChargePrintDump WHERE UserID = ? AND IdNum = ? AND RefNum = ?"),
                      {a[0], a[1], a[2]});
            return Recordset();
        });
    add("Pharma_AppendCharge",
        {text("@strUserID", kOwnerKeySize), text("@strRefNum", 30), text("@strDescription", 200), dbl("@intQuantity"), money("@monAmount"),
         text("@strIdNum", 15), text("@strItemID", 20), money("@monUnitPrice"), money("@monDiscount"), text("@DiscountType", 20),
         text("@Dosage", 100), text("@Nurse", 100), text("@SCNumber", 20), dbl("@DiscountPercentage"), boolean("@isVATExempt"),
         money("@TaxableAmount"), money("@VATAmount"), money("@OrigUnitPrice"), money("@NetAmount")},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaChargePrint (UserID, RefNum, Description, Quantity, Amount, IdNum, ItemID, "
                                     "UnitPrice, Discount, DiscountType, Dosage, Nurse, SCNumber, DiscountPercentage, isVATExempt, "
                                     "TaxableAmount, VATAmount, OrigUnitPrice, NetAmount) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      a.values());
            return Recordset();
        });
    add("Pharma_AppendCharge_dump",
        {text("@strUserID", kOwnerKeySize), text("@strRefNum", 30), text("@strDescription", 200), dbl("@intQuantity"), money("@monAmount"),
         text("@strIdNum", 15), text("@strItemID", 20), money("@monUnitPrice"), money("@monDiscount"),
         dbl("@DiscountPercentage"), text("@Dosage", 100), text("@Nurse", 100), text("@SCNumber", 20)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaChargePrintDump (UserID, RefNum, Description, Quantity, Amount, IdNum, "
                                     "ItemID, UnitPrice, Discount, DiscountPercentage, Dosage, Nurse, SCNumber) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      a.values());
            return Recordset();
        });
    add("Pharma_EraseCM", {text("@strID", kOwnerKeySize), text("@strIdNum", 10), text("@strRefNum", 10)}, [](Connection& c, ProcArgs& a) {
        c.execute(QStringLiteral("DELETE FROM tbPharmaCMPrint WHERE UserID = ? AND IdNum = ? AND RefNum = ?"), {a[0], a[1], a[2]});
        return Recordset();
    });
    add("Pharma_AppendCM",
        {text("@strUserID", kOwnerKeySize), text("@strRefNum", 10), text("@strDescription", 90), dbl("@intQuantity"), money("@monQuantity"),
         text("@strChargeSlip", 30), integer("@intQtyIssued"), text("@strIdNum", 10)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaCMPrint (UserID, RefNum, Description, Quantity, Amount, ChargeSlip, "
                                     "QtyIssued, IdNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      a.values());
            return Recordset();
        });
    add("Pharma_DeleteCashPrint", {text("@strUserID", kOwnerKeySize)}, [](Connection& c, ProcArgs& a) {
        c.execute(QStringLiteral("DELETE FROM tbPharmaCashPrint WHERE UserID = ?"), {a[0]});
        return Recordset();
    });
}

void registerStockCard() {
    // One stock-card line. The item's on-hand at the location is its running balance: the row's Balance
    // is the on-hand after the line ("PH" issues take away, "PC" returns add back), and both change in
    // the caller's transaction.
    add("Drug_AddStockCard",
        {text("@strSummaryCode", 5),      text("@strHospNum", 15),       text("@strIdNum", 15),
         text("@strItemID", 20),          text("@TransDate", 30),        text("@strRevenueID", 5),
         text("@strRefNum", 30),          dbl("@fltQuantity"),           dbl("@fltQuantityRec"),
         dbl("@fltAmount"),               text("@strUserID", 10),        text("@strDosageID", 20),
         text("@strClinicID", 5),         text("@strItemType", 2),       text("@strRequestByID", 15),
         text("@strLocationID", 10),      text("@strTargetLocationID", 10), text("@strRoomID", 10),
         text("@strRemark", 100),         text("@strRequestNumber", 20), text("@strInOut", 1),
         integer("@intCommunication"),    integer("@intPostOrReturn"),   text("@strCreditMemoNum", 15),
         integer("@intDispenserCode"),    text("@strCashName", 100),     text("@strSequence", 30),
         datetime("@datReportDate"),      integer("@intShift"),          boolean("@bitSenior"),
         text("@strAcctNum", 15),         text("@strCashAddress", 150),  text("@strCashDoctor", 100),
         boolean("@DisCompute"),          text("@PackageID", 20),        text("@strDiscountRevenueID", 5),
         dbl("@fltDiscount"),             dbl("@fltVATAmount"),          dbl("@fltNetAmount")},
        [](Connection& c, ProcArgs& a) {
            db::Transaction t(c);
            const QString item = a.text(QStringLiteral("@strItemID")), location = a.text(QStringLiteral("@strLocationID"));
            const QString code = a.text(QStringLiteral("@strSummaryCode")).trimmed().toUpper();
            const double qty = a.number(QStringLiteral("@fltQuantity"));
            const double delta = code == QStringLiteral("PH") ? -qty : code == QStringLiteral("PC") ? qty : 0.0;
            Recordset rs = c.query(QStringLiteral("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) + ? "
                                                  "WHERE ItemID = ? AND LocationID = ? RETURNING OnHand"),
                                   {delta, item, location});
            double balance = delta;
            if (rs.empty())
                c.execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID, OnHand) VALUES (?, ?, ?)"), {item, location, delta});
            else
                balance = rs.number(QStringLiteral("OnHand"));
            c.execute(
                QStringLiteral(
                    "INSERT INTO tbInvStockCard (SummaryCode, HospNum, IdNum, ItemID, TransDate, RevenueID, RefNum, Quantity, "
                    "QuantityRec, Amount, UserID, DosageID, ClinicID, ItemType, RequestByID, LocationID, TargetLocationID, "
                    "RoomID, Remarks, RequestNumber, InOut, Communication, PostOrReturn, CreditMemoNum, DispenserCode, "
                    "CashName, Sequence, ReportDate, Shift, Senior, AcctNum, CashAddress, CashDoctor, DisCompute, PackageID, "
                    "DiscountRevenueID, Discount, VATAmount, NetAmount, Balance) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {a[0], a[1], a[2], a[3], storedTime(c, a[4]), a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                 a[14], a[15], a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26],
                 nullIfEmpty(a[27]), a[28], a[29], a[30], a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], balance});
            t.commit();
            return Recordset();
        });
}

void registerWriters() {
    // The over-stock answer given for a posted line.
    add("sp_Pharma_LogChoice",
        {text("@strChoice", 50), text("@strItemID", 20), text("@strQuantity", 20), text("@strStock", 20), text("@strEmployeeCode", 10)},
        [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO tbPharmaChoiceLog (Choice, ItemID, Quantity, Stock, EmployeeCode, LogDate) "
                                     "VALUES (?, ?, ?, ?, ?, GETDATE())"),
                      {a[0], a[1], a[2], a[3], a[4]});
            return Recordset();
        });
    // A cancelled request line leaves the pending list; the request number narrows it to one request.
    add("Pharma_CancelNursingRequest",
        {text("@strIDNum", 15), text("@strRevenueID", 5), text("@strItemID", 20), text("@strUserID", 10),
         text("@strRequestNum", 20), integer("@intOption")},
        [](Connection& c, ProcArgs& a) {
            QString sql = QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RecordStatus = 'X', IssuedBy = ? "
                                         "WHERE IDNum = ? AND RevenueID = ? AND ItemID = ? AND IssuedDate IS NULL "
                                         "AND COALESCE(ChargeSlip, '') = '' AND COALESCE(RecordStatus, '') NOT IN ('X', 'C')");
            QVariantList params{a[3], a[0], a[1], a[2]};
            if (!a[4].isNull()) {
                sql += QStringLiteral(" AND RequestNum = ?");
                params << a[4];
            }
            c.execute(sql, params);
            return Recordset();
        });
    add("spPharma_CancelRemarks",
        {text("@strHospNum", 15), text("@strIDNum", 15), text("@strPatientType", 1), text("@strItemID", 20),
         dbl("@fltQuantity"), dbl("@fltAmount"), text("@strDosage", 50), text("@strRevenueID", 5), text("@strDoctorID", 15),
         text("@strUserID", 10), text("@strRequestNum", 20), text("@strChargeSlip", 30), text("@strRemarks", 255),
         text("@strCancelRemarks", 255)},
        [](Connection& c, ProcArgs& a) {
            QVariantList params = a.values();
            c.execute(QStringLiteral("INSERT INTO tbPharmaCancelRemarks (HospNum, IdNum, PatientType, ItemID, Quantity, Amount, "
                                     "DosageFrequency, RevenueID, DoctorID, UserID, RequestNum, ChargeSlip, Remarks, CancelRemarks, "
                                     "TransDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, GETDATE())"),
                      params);
            return Recordset();
        });
    add("sp_PARS_SaveCharges_Discount",
        {text("@PatientType", 1), text("@IDNum", 15), text("@HospNum", 15), text("@RefNum", 30), text("@RevenueID", 5),
         text("@ItemID", 20), integer("@Quantity"), dbl("@Amount"), text("@UserID", 10), text("@RoomID", 10), text("@DrCr", 1),
         text("@ARCode", 10), text("@RequestDocID", 15)},
        [](Connection& c, ProcArgs& a) {
            QVariantList params = a.values();
            c.execute(QStringLiteral("INSERT INTO BILLING..tbBillingDiscount (PatientType, IDNum, HospNum, RefNum, RevenueID, ItemID, "
                                     "Quantity, Amount, UserID, RoomID, DrCr, ARCode, RequestDocID, TransDate) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, GETDATE())"),
                      params);
            return Recordset();
        });
}

void registerDataClasses() {
    add("Pharma_MasterPatientInfo", {text("@strHospNum", 15)}, [](Connection& c, ProcArgs& a) {
        const QString today = day(c.serverNow());
        return c.query(QStringLiteral(
                           "SELECT TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) "
                           "AS PatientName, m.HospNum AS HospNum, COALESCE(m.Sex, '') AS Sex, "
                           "CASE WHEN m.BirthDate IS NULL OR m.BirthDate = '' THEN '' ELSE CAST(CAST(SUBSTR(?, 1, 4) AS INTEGER) - "
                           "CAST(SUBSTR(m.BirthDate, 1, 4) AS INTEGER) - CASE WHEN SUBSTR(?, 6, 5) < SUBSTR(m.BirthDate, 6, 5) THEN 1 ELSE 0 END "
                           "AS TEXT) END AS Age, "
                           "COALESCE(m.AccountNum, '') AS MasterAccountCode, COALESCE(k.Company, '') AS MasterAccountName "
                           "FROM PATIENT_DATA..tbMaster m LEFT JOIN BUILD_FILE..tbCoCompany k ON k.AccountNum = m.AccountNum "
                           "WHERE m.HospNum = ?"),
                       {today, today, a[0]});
    });
    // Option 3 admitted patients, 4 out-patients, otherwise the master file; option2 1 lists by name or
    // number, 2 finds one identifier; @ISCURRENT "2" lists previous confinements.
    add("Pharma_CashAssessmentInfo", {text("@Option", 5), text("@Option2", 5), text("@Search", 60), text("@IsCurrent", 1)},
        [](Connection& c, ProcArgs& a) {
            const int option = a.text(0).toInt(), option2 = a.text(1).toInt();
            const QString cols = QStringLiteral(
                "m.HospNum AS HospNum, COALESCE(m.FirstName, '') AS FirstName, COALESCE(m.LastName, '') AS LastName, "
                "m.MiddleName AS MiddleName, m.ZipCode AS ZipCode, m.Barangay AS Barangay, m.HouseStreet AS HouseStreet, "
                "m.Address AS Address, m.Sex AS Sex, m.BirthDate AS BirthDate, m.CivilStatusID AS CivilStatusID");
            QString from, idCol;
            if (option == 3) {
                from = QStringLiteral("PATIENT_DATA..tbPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum");
                idCol = QStringLiteral("p.IDNum");
            } else if (option == 4) {
                from = QStringLiteral("PATIENT_DATA..tbOutPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum");
                idCol = QStringLiteral("p.IDNum");
            } else {
                from = QStringLiteral("PATIENT_DATA..tbMaster m");
                idCol = QStringLiteral("m.HospNum");
            }
            QString sql = QStringLiteral("SELECT %1 AS IDNum, %2 FROM %3 WHERE ").arg(idCol, cols, from);
            QVariantList params;
            if (option2 == 2) {
                sql += idCol + QStringLiteral(" = ?");
                params << a[2];
            } else {
                const QString pattern = db::likeContains(a.text(2).trimmed());
                sql += QStringLiteral("(%1 LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' OR m.FirstName LIKE ? ESCAPE '\\')").arg(idCol);
                params << pattern << pattern << pattern;
                if (option == 3)
                    sql += a.text(3) == QStringLiteral("2") ? QStringLiteral(" AND p.DCRDate IS NOT NULL") : QStringLiteral(" AND p.DCRDate IS NULL");
                sql += QStringLiteral(" ORDER BY m.LastName, m.FirstName LIMIT 500");
            }
            return c.query(sql, params);
        });
    add("Pharma_SearchCashTransbyName", {text("@strSearch", 60), text("@strRevenueID", 5)}, [](Connection& c, ProcArgs& a) {
        const QString pattern = db::likeContains(a.text(0).trimmed());
        return c.query(QStringLiteral("SELECT RefNum, CashName, MIN(TransDate) AS TransDate, SUM(Amount) AS Amount FROM tbInvStockCard "
                                      "WHERE IdNum = 'CASH' AND RevenueID = ? AND CashName LIKE ? ESCAPE '\\' "
                                      "GROUP BY RefNum, CashName ORDER BY CashName"),
                       {a[1], pattern});
    });
    add("Pharma_GetMedicareType", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(MedicareType, '') AS MedicareType, COALESCE(Description, '') AS Description "
                                      "FROM tbPharmaMedicareType WHERE IDNum = ?"),
                       {a[0]});
    });
    add("Pharma_GetPatientTotalCharges", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT SUM(CASE WHEN SummaryCode = 'PC' THEN -Amount ELSE Amount END) AS TotalAmount "
                                      "FROM tbInvStockCard WHERE IdNum = ? HAVING COUNT(*) > 0"),
                       {a[0]});
    });
    add("Pharma_GetGeneric", {text("@strItemID", 20)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(g.GenericName, '') AS Generic FROM tbInvMaster m "
                                      "LEFT JOIN tbForGeneric g ON g.GenericID = m.GenericID WHERE m.ItemID = ?"),
                       {a[0]});
    });
    add("Pharma_GetRoomClassAndMarkUp", {text("@strIDNum", 15)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT COALESCE(r.RoomClassID, '') AS RoomClass, COALESCE(r.MarkUp, 0) AS MarkUp "
                                      "FROM PATIENT_DATA..tbPatient p JOIN BUILD_FILE..tbCoRoom r ON r.RoomID = p.RoomID WHERE p.IDNum = ?"),
                       {a[0]});
    });
    add("Drug_MiniInfo", {text("@strItemID", 20), text("@strLocationID", 10)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral(
                           "SELECT COALESCE(m.ItemName, '') AS \"Drug Name\", COALESCE(m.ItemDesc, '') AS Description, "
                           "COALESCE(i.OnHand, 0) AS Stock, COALESCE(i.SellingPriceIn, 0) AS \"IP Price\", "
                           "COALESCE(i.SellingPriceOut, 0) AS \"OP Price\", COALESCE(m.ItemClassificationID, '') AS ClassID, "
                           "COALESCE(m.isSeniorDiscounted, 0) AS Discounted, COALESCE(i.AverageCost, 0) AS UnitCost, "
                           "COALESCE(i.SellingPriceOut, 0) - COALESCE(i.AverageCost, 0) AS MarkUpAmount, "
                           "CASE WHEN COALESCE(m.Status, 'A') = 'A' THEN 0 ELSE 1 END AS Status "
                           "FROM tbInvMaster m JOIN tbInvent i ON i.ItemID = m.ItemID AND i.LocationID = ? WHERE m.ItemID = ?"),
                       {a[1], a[0]});
    });
    // One discount card with its holder and type; an empty card type matches the card whatever its type.
    add("Pharma_LoadCardInfo", {text("@strCardNum", 20), text("@strCardTypeID", 10)}, [](Connection& c, ProcArgs& a) {
        QString sql = QStringLiteral(
            "SELECT m.CardNum AS CardNum, TRIM(COALESCE(m.LastName, '') || CASE WHEN TRIM(COALESCE(m.FirstName, '') || ' ' || "
            "COALESCE(m.MiddleName, '')) = '' THEN '' ELSE ', ' || TRIM(COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) END) "
            "AS CardHolder, COALESCE(CAST(m.CardTypeID AS TEXT), '') AS CardTypeID, COALESCE(t.CardTypeName, '') AS CardTypeName "
            "FROM tbPharmaCardMaster m LEFT JOIN tbPharmaCardType t ON t.CardTypeID = m.CardTypeID WHERE m.CardNum = ?");
        QVariantList params{a[0]};
        const QString type = a.text(1).trimmed();
        if (!type.isEmpty()) {
            bool numeric = false;
            const qlonglong id = type.toLongLong(&numeric);
            if (!numeric) return Recordset();
            sql += QStringLiteral(" AND m.CardTypeID = ?");
            params << id;
        }
        return c.query(sql + QStringLiteral(" LIMIT 1"), params);
    });
    // The next out-patient number, drawn in one statement.
    add("sp_aopd_GetNewOPDID", {output(text("@IdNum", 10))}, [](Connection& c, ProcArgs& a) {
        const Recordset rs = c.query(QStringLiteral("INSERT INTO tbPharmaDocumentCounter (Series, Counter) VALUES ('OPD', 100001) "
                                                    "ON CONFLICT(Series) DO UPDATE SET Counter = tbPharmaDocumentCounter.Counter + 1 RETURNING Counter"));
        a.setOutput(QStringLiteral("@IdNum"), QString::number(rs.value(0).toLongLong()));
        return Recordset();
    });
    {
        std::vector<ParamDef> params{text("@strHospNum", 15), text("@strIDNum", 15), text("@strAccountNum", 15)};
        for (int i = 4; i <= 11; ++i) params.push_back(text(qPrintable(QStringLiteral("@p%1").arg(i)), 50));
        params.push_back(text("@strPatientType", 1));
        for (int i = 13; i <= 16; ++i) params.push_back(text(qPrintable(QStringLiteral("@p%1").arg(i)), 50));
        params.push_back(integer("@intERNum"));
        params.push_back(text("@strUserID", 10));
        params.push_back(text("@TransDate", 30));
        add("sp_aopd_Update_tbOutpatient", params, [](Connection& c, ProcArgs& a) {
            c.execute(QStringLiteral("INSERT INTO PATIENT_DATA..tbOutPatient (IDNum, HospNum, AccountNum, PatientType, ERNum, UserID, AdmDate) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {a[1], a[0], a[2], a[11], a[16], a[17], storedTime(c, a[18])});
            return Recordset();
        });
    }
}

// "Current" lists hold today's documents (the server's day), "Previous" lists the earlier ones.
QString dayFilter(const QString& column, bool current) {
    return current ? column + QStringLiteral(" >= ?") : column + QStringLiteral(" < ?");
}

const char* kPatientName =
    "TRIM(COALESCE(m.LastName, '') || CASE WHEN TRIM(COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) = '' "
    "THEN '' ELSE ', ' || TRIM(COALESCE(m.FirstName, '') || ' ' || COALESCE(m.MiddleName, '')) END)";

// Assessments of the cash assessment table, one row per assessment. Paid: the cashier's receipt is on
// it. Unpaid: no receipt and not revoked. Revoked: status 'R'.
enum class AssessmentKind { Paid, Unpaid, Revoked };

Recordset assessmentList(Connection& c, AssessmentKind kind, bool current, const QString& search) {
    const QString today = day(c.serverNow());
    QString where = QStringLiteral("a.RevenueID = 'PH' AND ");
    switch (kind) {
    case AssessmentKind::Paid: where += QStringLiteral("a.ORNumber IS NOT NULL AND COALESCE(a.RecordStatus, '') <> 'R'"); break;
    case AssessmentKind::Unpaid: where += QStringLiteral("a.ORNumber IS NULL AND COALESCE(a.RecordStatus, '') <> 'R'"); break;
    case AssessmentKind::Revoked: where += QStringLiteral("a.RecordStatus = 'R'"); break;
    }
    where += QStringLiteral(" AND ") + dayFilter(QStringLiteral("a.TransDate"), current);
    QVariantList params{today};
    if (!search.trimmed().isEmpty()) {
        where += QStringLiteral(" AND (a.Name LIKE ? ESCAPE '\\' OR a.RefNum LIKE ? ESCAPE '\\' OR a.IDNum LIKE ? ESCAPE '\\')");
        const QString pattern = db::likeContains(search.trimmed());
        params << pattern << pattern << pattern;
    }
    // Paid rows: 0 "*" when already dispensed, 1 patient id, 2 customer, 3 room, 6 non-empty when the
    // patient's bill is closed, 7 assessment number, 8 the id printed on the slip.
    if (kind == AssessmentKind::Paid)
        return c.query(QStringLiteral(
                           "SELECT CASE WHEN MAX(a.Processed) <> 0 THEN '*' ELSE '' END AS Flag, COALESCE(MAX(a.IDNum), '') AS IDNum, "
                           "COALESCE(MAX(a.Name), '') AS Name, COALESCE(MAX(p.RoomID), '') AS RoomID, MIN(a.TransDate) AS TransDate, "
                           "SUM(a.Amount) AS Amount, CASE WHEN MAX(p.BillingDate) IS NOT NULL THEN 'Y' ELSE '' END AS Billed, "
                           "a.RefNum AS RefNum, COALESCE(MAX(a.IDNum), '') AS PrintID, MAX(a.ORNumber) AS ORNumber "
                           "FROM BILLING..tbCashAssessment a LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = a.IDNum "
                           "WHERE ") + where + QStringLiteral(" GROUP BY a.RefNum ORDER BY MIN(a.TransDate), a.RefNum"),
                       params);
    // Unpaid and revoked rows: 0 assessment number, 1 customer.
    return c.query(QStringLiteral("SELECT a.RefNum AS RefNum, COALESCE(MAX(a.Name), '') AS Name, COALESCE(MAX(a.IDNum), '') AS IDNum, "
                                  "MIN(a.TransDate) AS TransDate, SUM(a.Amount) AS Amount, MAX(a.UserID) AS UserID "
                                  "FROM BILLING..tbCashAssessment a WHERE ") +
                       where + QStringLiteral(" GROUP BY a.RefNum ORDER BY MIN(a.TransDate), a.RefNum"),
                   params);
}

// Option 1 unpaid today, 2 unpaid earlier, 3 revoked today, 4 revoked earlier; any other none.
Recordset unpaidOrRevoked(Connection& c, const QString& option, const QString& search) {
    const int o = option.trimmed().toInt();
    if (o < 1 || o > 4) return Recordset();
    return assessmentList(c, o <= 2 ? AssessmentKind::Unpaid : AssessmentKind::Revoked, o % 2 == 1, search);
}

// Take-home (flag 1): patients with pending take-home lines, types 1/2 admitted patients and 3/4
// out-patients, odd types today's orders and even ones earlier orders. Refills (flag 0): one row per
// out-patient and doctor, type 1 open orders of today, 2 open earlier orders, 3 completed orders.
Recordset prescriptionList(Connection& c, int type, bool homeMed, const QString& search) {
    const QString today = day(c.serverNow());
    QVariantList params;
    QString filter;
    if (!search.trimmed().isEmpty()) {
        filter = QStringLiteral(" AND (x.IDNum LIKE ? ESCAPE '\\' OR m.LastName LIKE ? ESCAPE '\\' OR m.FirstName LIKE ? ESCAPE '\\')");
        const QString pattern = db::likeContains(search.trimmed());
        params << pattern << pattern << pattern;
    }
    if (homeMed) {
        if (type < 1 || type > 4) return Recordset();
        const bool inPatient = type <= 2;
        const QString sql =
            QStringLiteral("SELECT x.HospNum AS HospNum, x.IDNum AS IDNum, %1 AS PatientName, COALESCE(MAX(p.RoomID), '') AS Room, "
                           "COALESCE(MAX(s.Station), '') AS Station, COALESCE(MAX(x.StationID), '') AS StationID, "
                           "CASE WHEN MAX(p.BillingDate) IS NOT NULL THEN 'Y' ELSE '' END AS Billed, '' AS Warn "
                           "FROM (SELECT IdNum AS IDNum, HospNum, StationID, RequestDate FROM STATION..tbNurseHomeMeds "
                           "      WHERE COALESCE(RecordStatus, '') NOT IN ('P', 'X')) x "
                           "%2 JOIN PATIENT_DATA..%3 q ON q.IDNum = x.IDNum "
                           "LEFT JOIN PATIENT_DATA..tbPatient p ON p.IDNum = x.IDNum "
                           "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                           "LEFT JOIN BUILD_FILE..tbCoStation s ON s.StationID = x.StationID "
                           "WHERE %4%5 GROUP BY x.IDNum, x.HospNum, PatientName ORDER BY PatientName, x.IDNum")
                .arg(QString::fromLatin1(kPatientName), QStringLiteral("INNER"),
                     inPatient ? QStringLiteral("tbPatient") : QStringLiteral("tbOutPatient"),
                     dayFilter(QStringLiteral("x.RequestDate"), type % 2 == 1), filter);
        params.prepend(today);
        return c.query(sql, params);
    }
    if (type < 1 || type > 3) return Recordset();
    // A line is closed when it was served or cancelled, or its whole quantity has been refilled.
    const QString open = QStringLiteral("(COALESCE(x.RecordStatus, '') <> 'X' AND COALESCE(x.QtyDispensed, 0) < COALESCE(x.Quantity, 0))");
    QString having;
    if (type == 3) having = QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END) = 0").arg(open);
    else having = QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END) > 0 AND ").arg(open) +
                  dayFilter(QStringLiteral("MAX(x.RequestDate)"), type == 1);
    const QString sql =
        QStringLiteral("SELECT x.IDNum AS IDNum, %1 AS PatientName, COALESCE(x.DoctorID, '') AS DoctorID, "
                       "TRIM(COALESCE(MAX(d.LastName), '') || CASE WHEN COALESCE(MAX(d.FirstName), '') = '' THEN '' "
                       "ELSE ', ' || MAX(d.FirstName) END) AS DoctorName, "
                       "CASE WHEN SUM(CASE WHEN %2 THEN 1 ELSE 0 END) = 0 THEN 'C' ELSE '' END AS Status, "
                       "COALESCE(MAX(x.StationID), '') AS StationID "
                       "FROM STATION..tbNurseCommunicationFile x "
                       "LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = x.HospNum "
                       "LEFT JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = x.DoctorID "
                       "WHERE x.isRefill = 1 AND x.RevenueID = 'PH'%3 "
                       "GROUP BY x.IDNum, x.DoctorID, PatientName HAVING %4 ORDER BY PatientName, x.IDNum")
            .arg(QString::fromLatin1(kPatientName), open, filter, having);
    if (type != 3) params << today;
    return c.query(sql, params);
}

void registerCashLists() {
    // Paid assessments: option 1 today's, 2 earlier ones.
    add("Pharma_PaidAssessmentList", {text("@Option", 5), text("@Search", 60)}, [](Connection& c, ProcArgs& a) {
        const int o = a.text(0).trimmed().toInt();
        if (o != 1 && o != 2) return Recordset();
        return assessmentList(c, AssessmentKind::Paid, o == 1, a.text(1));
    });
    add("Pharma_PaidAssessmentItems", {text("@RefNum", 30)}, [](Connection& c, ProcArgs& a) {
        return c.query(QStringLiteral("SELECT a.ItemID AS ItemID, TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) "
                                      "AS Description, a.Quantity AS Quantity, a.UnitPrice AS UnitPrice, a.Discount AS Discount, "
                                      "a.Amount AS Amount, a.ORNumber AS ORNumber FROM BILLING..tbCashAssessment a "
                                      "LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID WHERE a.RefNum = ? AND a.RevenueID = 'PH' "
                                      "AND a.ORNumber IS NOT NULL AND COALESCE(a.RecordStatus, '') <> 'R' ORDER BY a.LineID"),
                       {a[0]});
    });
    add("Pharma_AssessmentList", {text("@Option", 5)},
        [](Connection& c, ProcArgs& a) { return unpaidOrRevoked(c, a.text(0), QString()); });
    add("Pharma_AssessmentList_WithSearch", {text("@Option", 5), text("@Search", 60)},
        [](Connection& c, ProcArgs& a) { return unpaidOrRevoked(c, a.text(0), a.text(1)); });
    add("Pharma_PrescriptionList", {integer("@intOption"), text("@isHomeMed", 1), text("@Search", 60)},
        [](Connection& c, ProcArgs& a) {
            return prescriptionList(c, a[0].toInt(), a.text(1).trimmed() == QStringLiteral("1"), a.text(2));
        });
    // Only an unpaid assessment can be revoked: one already paid or revoked, or unknown, is an error
    // rather than a revoke that did nothing.
    add("Pharma_CashRevokeAssessment", {text("@RefNum", 30)}, [](Connection& c, ProcArgs& a) {
        db::Transaction t(c);
        const int n = c.execute(QStringLiteral("UPDATE BILLING..tbCashAssessment SET RecordStatus = 'R' WHERE RefNum = ? "
                                               "AND RevenueID = 'PH' AND ORNumber IS NULL AND COALESCE(RecordStatus, '') <> 'R' "
                                               "AND NOT EXISTS (SELECT 1 FROM BILLING..tbCashAssessment b WHERE b.RefNum = ? "
                                               "AND b.RevenueID = 'PH' AND b.ORNumber IS NOT NULL)"),
                                {a[0], a[0]});
        if (n == 0) throw AppError(QStringLiteral("Assessment %1 is not an unpaid assessment.").arg(a.text(0)));
        t.commit();
        return Recordset();
    });
}

}  // namespace

void registerPostingProcedures() {
    registerLookups();
    registerNumbers();
    registerStaging();
    registerStockCard();
    registerWriters();
    registerDataClasses();
    registerCashLists();
}

}  // namespace rv::database::procedures
