-- INVENTORY: items, stock, documents, switches and the pharmacy's own tables (the default database).
-- Text keys compare as the hospital server does (HOSPTEXT: case and trailing blanks ignored).

CREATE TABLE tbHospitalInfo (
    isSocializePricing INTEGER, isOPDPrice INTEGER, MaximumReceiptEntry INTEGER, isEmpCreditLimit INTEGER,
    isVATExempt INTEGER, ShowColorAntibioticClass INTEGER, PreNumberAssessment INTEGER, PresetDiscPercent INTEGER,
    DefaultDiscount INTEGER, ExcludeNonSenior INTEGER, isSeparateER INTEGER, IsPharmaPackageRequest INTEGER,
    istorvena INTEGER, IsEmployeeDiscountPH INTEGER, IsHasValidation INTEGER, IsCheckBarCode INTEGER,
    IsHasHMOMarkup INTEGER, IsHasAutoDetectShift INTEGER
);

CREATE TABLE tbPharmaDiscountType (
    SeniorCitizen REAL, Cash REAL, Employee REAL, VAT REAL
);

CREATE TABLE tbPharmaSwitch (
    IDKey TEXT COLLATE HOSPTEXT, KeyValue INTEGER, Description TEXT
);
CREATE INDEX ixPharmaSwitchKey ON tbPharmaSwitch (IDKey);

CREATE TABLE tbInvSwitch (
    IDKey TEXT COLLATE HOSPTEXT, KeyValue INTEGER, Description TEXT
);
CREATE INDEX ixInvSwitchKey ON tbInvSwitch (IDKey);

-- Options of the options component.
CREATE TABLE tbPharmaOptions (
    CommunicationTimer INTEGER, SeniorCitizenDiscount INTEGER
);

CREATE TABLE tbShiftDesc (
    FirstShift TEXT, SecondShift TEXT, ThirdShift TEXT, FourthShift TEXT
);

-- Start times of the shifts, answered by Pharma_GetShift.
CREATE TABLE tbPharmaShiftTime (
    FirstHr INTEGER, FirstMin INTEGER, SecondHr INTEGER, SecondMin INTEGER, ThirdHr INTEGER, ThirdMin INTEGER
);

CREATE TABLE tbPharmaComputerLocation (
    HostID TEXT COLLATE HOSPTEXT PRIMARY KEY, isSatelite INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbPharmaUserSettings (
    EmployeeID TEXT COLLATE HOSPTEXT PRIMARY KEY,
    canManualPosting INTEGER DEFAULT 0, canProcessRequest INTEGER DEFAULT 0, canUnitDose INTEGER DEFAULT 0,
    canReturned INTEGER DEFAULT 0, canCorrection INTEGER DEFAULT 0, canViewPostedMeds INTEGER DEFAULT 0,
    canDrugInquiry INTEGER DEFAULT 0, canVerification INTEGER DEFAULT 0, canViewReport INTEGER DEFAULT 0,
    canViewIncomeReport INTEGER DEFAULT 0, canViewListofCorectedReports INTEGER DEFAULT 0
);

CREATE TABLE tbChargeSlipTerminal (
    UserID TEXT COLLATE HOSPTEXT PRIMARY KEY, ChargeSlip INTEGER
);

-- Document series of the drug component (charge slips, credit memos, adjustment slips).
CREATE TABLE tbPharmaDocumentCounter (
    Series TEXT COLLATE HOSPTEXT PRIMARY KEY, Counter INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbInvLocation (
    LocationID TEXT COLLATE HOSPTEXT PRIMARY KEY, Location TEXT,
    isWarehouse INTEGER DEFAULT 0, isDispensingArea INTEGER DEFAULT 1, Status TEXT, inventorytype TEXT
);

CREATE TABLE tbInvUnitOfMeasure (
    UnitOfMeasureID TEXT COLLATE HOSPTEXT PRIMARY KEY, UnitOfMeasure TEXT
);

CREATE TABLE tbInvClassification (
    ItemClassificationID TEXT COLLATE HOSPTEXT PRIMARY KEY, ItemClassificationName TEXT COLLATE HOSPTEXT,
    Status TEXT DEFAULT 'A', classificationtype TEXT DEFAULT 'D'
);

CREATE TABLE tbForGeneric (
    GenericID TEXT COLLATE HOSPTEXT PRIMARY KEY, GenericName TEXT COLLATE HOSPTEXT
);

CREATE TABLE tbInvSupplier (
    SupplierID TEXT COLLATE HOSPTEXT PRIMARY KEY, SupplierName TEXT
);

CREATE TABLE tbInvMaster (
    ItemID TEXT COLLATE HOSPTEXT PRIMARY KEY,
    ItemName TEXT COLLATE HOSPTEXT, ItemDesc TEXT, BrandName TEXT, Barcode TEXT COLLATE HOSPTEXT,
    GenericID TEXT COLLATE HOSPTEXT, UnitOfMeasureID TEXT COLLATE HOSPTEXT, RevenueID TEXT COLLATE HOSPTEXT,
    MDRPDrugPrice DECIMAL(19,4), isMDRP INTEGER DEFAULT 0, isSeniorDiscounted INTEGER DEFAULT 0,
    isVATExempt INTEGER DEFAULT 0, FixedEmp DECIMAL(19,4), ItemClassificationID TEXT COLLATE HOSPTEXT,
    PNF INTEGER DEFAULT 0, SupplierID TEXT COLLATE HOSPTEXT, Status TEXT DEFAULT 'A', Unrestricted INTEGER, Packing TEXT
);
CREATE INDEX ixInvMasterName ON tbInvMaster (ItemName);
CREATE INDEX ixInvMasterBarcode ON tbInvMaster (Barcode);
CREATE INDEX ixInvMasterGeneric ON tbInvMaster (GenericID);

CREATE TABLE tbInvent (
    ItemID TEXT COLLATE HOSPTEXT NOT NULL, LocationID TEXT COLLATE HOSPTEXT NOT NULL,
    OnHand REAL NOT NULL DEFAULT 0,
    SellingPriceIn DECIMAL(19,4), SellingPriceOut DECIMAL(19,4), AverageCost DECIMAL(19,4),
    MarkupIn REAL, MarkupOut REAL, RateA REAL, RateB REAL,
    FixedPrice DECIMAL(19,4), FixedCharge DECIMAL(19,4),
    HMOMarkupInPrice DECIMAL(19,4), HMOMarkupOutPrice DECIMAL(19,4),
    Packing TEXT, LastInventoryCount REAL,
    PRIMARY KEY (ItemID, LocationID)
);

-- One row per stock movement; Balance is the item's on-hand at the location after the row.
CREATE TABLE tbInvStockCard (
    SequenceNumber INTEGER PRIMARY KEY AUTOINCREMENT,
    SummaryCode TEXT COLLATE HOSPTEXT, HospNum TEXT COLLATE HOSPTEXT, IdNum TEXT COLLATE HOSPTEXT,
    ItemID TEXT COLLATE HOSPTEXT, TransDate TEXT, RevenueID TEXT COLLATE HOSPTEXT, RefNum TEXT COLLATE HOSPTEXT,
    Quantity REAL, QuantityRec REAL, Amount DECIMAL(19,4), UserID TEXT COLLATE HOSPTEXT,
    DosageID TEXT, ClinicID TEXT, ItemType TEXT, RequestByID TEXT, LocationID TEXT COLLATE HOSPTEXT,
    TargetLocationID TEXT, RoomID TEXT, Remarks TEXT, RequestNumber TEXT COLLATE HOSPTEXT, InOut TEXT,
    Communication INTEGER, PostOrReturn INTEGER, CreditMemoNum TEXT COLLATE HOSPTEXT, DispenserCode INTEGER,
    CashName TEXT, Sequence TEXT, ReportDate TEXT, Shift INTEGER, Senior INTEGER, AcctNum TEXT,
    CashAddress TEXT, CashDoctor TEXT, DisCompute TEXT, PackageID TEXT, DiscountRevenueID TEXT,
    Discount DECIMAL(19,4), VATAmount DECIMAL(19,4), NetAmount DECIMAL(19,4),
    Balance REAL, CashIDnum TEXT COLLATE HOSPTEXT, VerifyID TEXT, isDirectTransaction INTEGER, VATExempt INTEGER
);
CREATE INDEX ixStockCardRef ON tbInvStockCard (RefNum);
CREATE INDEX ixStockCardCreditMemo ON tbInvStockCard (CreditMemoNum);
CREATE INDEX ixStockCardItemLoc ON tbInvStockCard (ItemID, LocationID, TransDate);
CREATE INDEX ixStockCardIdNum ON tbInvStockCard (IdNum, RevenueID);

-- Staging of a charge slip being printed, keyed by its owner (employee code or workstation); the slip
-- lists its lines in the order they were staged (LineID).
CREATE TABLE tbPharmaChargePrint (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, UserID TEXT COLLATE HOSPTEXT, RefNum TEXT COLLATE HOSPTEXT, Description TEXT, Quantity REAL,
    Amount DECIMAL(19,4), IdNum TEXT COLLATE HOSPTEXT, ItemID TEXT COLLATE HOSPTEXT, UnitPrice DECIMAL(19,4),
    Discount DECIMAL(19,4), DiscountType TEXT, Dosage TEXT, Nurse TEXT, SCNumber TEXT,
    DiscountPercentage REAL, isVATExempt INTEGER, TaxableAmount DECIMAL(19,4), VATAmount DECIMAL(19,4),
    OrigUnitPrice DECIMAL(19,4), NetAmount DECIMAL(19,4), isMDRP INTEGER DEFAULT 0, SCPWDID TEXT, S2ID TEXT
);
CREATE INDEX ixChargePrintOwner ON tbPharmaChargePrint (UserID, IdNum, RefNum);

CREATE TABLE tbPharmaChargePrintDump (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, UserID TEXT COLLATE HOSPTEXT, RefNum TEXT COLLATE HOSPTEXT, Description TEXT, Quantity REAL,
    Amount DECIMAL(19,4), IdNum TEXT COLLATE HOSPTEXT, ItemID TEXT COLLATE HOSPTEXT, UnitPrice DECIMAL(19,4),
    Discount DECIMAL(19,4), DiscountPercentage REAL, Dosage TEXT, Nurse TEXT, SCNumber TEXT
);
CREATE INDEX ixChargePrintDumpOwner ON tbPharmaChargePrintDump (UserID, IdNum, RefNum);

CREATE TABLE tbPharmaCMPrint (
    UserID TEXT COLLATE HOSPTEXT, RefNum TEXT COLLATE HOSPTEXT, Description TEXT, Quantity REAL,
    Amount DECIMAL(19,4), ChargeSlip TEXT, QtyIssued INTEGER, IdNum TEXT COLLATE HOSPTEXT
);
CREATE INDEX ixCMPrintOwner ON tbPharmaCMPrint (UserID, IdNum, RefNum);

CREATE TABLE tbPharmaCashPrint (
    UserID TEXT COLLATE HOSPTEXT, RefNum TEXT COLLATE HOSPTEXT, Description TEXT, Quantity REAL,
    Amount DECIMAL(19,4), ItemID TEXT COLLATE HOSPTEXT, UnitPrice DECIMAL(19,4), Discount DECIMAL(19,4)
);
CREATE INDEX ixCashPrintOwner ON tbPharmaCashPrint (UserID);

CREATE TABLE tbPharmaCommunication (
    IDNum TEXT COLLATE HOSPTEXT, HospNum TEXT COLLATE HOSPTEXT, ChargeSlip TEXT COLLATE HOSPTEXT,
    RevenueID TEXT, isPosted INTEGER DEFAULT 0, RecordStatus TEXT
);
CREATE INDEX ixPharmaCommunicationId ON tbPharmaCommunication (IDNum);

CREATE TABLE tbPharmaMaxCharges (MaxCharges DECIMAL(19,4));

CREATE TABLE tbPharmaCardType (
    CardTypeID INTEGER PRIMARY KEY, CardTypeName TEXT COLLATE HOSPTEXT, Status TEXT COLLATE HOSPTEXT DEFAULT 'A'
);

CREATE TABLE tbPharmaCardMaster (
    CardNum TEXT COLLATE HOSPTEXT PRIMARY KEY, LastName TEXT COLLATE HOSPTEXT, FirstName TEXT,
    MiddleName TEXT, CardTypeID INTEGER, Status TEXT DEFAULT 'A'
);

-- The over-stock answers given for posted lines.
CREATE TABLE tbPharmaChoiceLog (
    LogID INTEGER PRIMARY KEY AUTOINCREMENT, Choice TEXT, ItemID TEXT COLLATE HOSPTEXT, Quantity TEXT, Stock TEXT,
    EmployeeCode TEXT COLLATE HOSPTEXT, LogDate TEXT
);

CREATE TABLE tbInvUserLog (
    LogID INTEGER PRIMARY KEY AUTOINCREMENT, EmployeeID TEXT COLLATE HOSPTEXT, Module TEXT,
    LogText TEXT, LogDate TEXT
);
CREATE INDEX ixUserLogEmployee ON tbInvUserLog (EmployeeID, LogDate);

CREATE TABLE tbPharmaCancelRemarks (
    RemarkID INTEGER PRIMARY KEY AUTOINCREMENT, HospNum TEXT, IdNum TEXT COLLATE HOSPTEXT, PatientType TEXT,
    ItemID TEXT COLLATE HOSPTEXT, Quantity REAL, Amount DECIMAL(19,4), DosageFrequency TEXT, RevenueID TEXT,
    DoctorID TEXT, UserID TEXT, RequestNum TEXT, ChargeSlip TEXT, Remarks TEXT, CancelRemarks TEXT,
    TransDate TEXT
);

-- Admissions marked Rx on the unit-dose lists.
CREATE TABLE tbPharmaRxPatient (
    IDNum TEXT COLLATE HOSPTEXT PRIMARY KEY, MarkedBy TEXT, MarkedDate TEXT
);

-- Document numbers handed out, one row per series and number: a number drawn twice fails here
-- instead of posting two documents under it.
CREATE TABLE tbPharmaIssuedNumber (
    Series TEXT COLLATE HOSPTEXT NOT NULL, Number TEXT COLLATE HOSPTEXT NOT NULL, UserID TEXT, IssuedDate TEXT,
    PRIMARY KEY (Series, Number)
);

-- Admissions cleared for discharge by a department.
CREATE TABLE tbPharmaClearance (
    IDNum TEXT COLLATE HOSPTEXT NOT NULL, DepartmentID TEXT COLLATE HOSPTEXT, UserID TEXT, ClearDate TEXT,
    ClearRemarks TEXT
);
CREATE INDEX ixPharmaClearanceId ON tbPharmaClearance (IDNum);

-- Discount cards: the discount a card type gives on an item, and what was bought on each card.
CREATE TABLE tbPharmaCardDiscount (
    CardTypeID INTEGER NOT NULL, ItemID TEXT COLLATE HOSPTEXT NOT NULL, Discount REAL NOT NULL DEFAULT 0,
    PRIMARY KEY (CardTypeID, ItemID)
);
CREATE TABLE tbPharmaCardPurchase (
    PurchaseID INTEGER PRIMARY KEY AUTOINCREMENT, CardNum TEXT COLLATE HOSPTEXT, CardTypeID INTEGER,
    ItemID TEXT COLLATE HOSPTEXT, Quantity REAL, RefNum TEXT COLLATE HOSPTEXT, PurchaseDate TEXT
);
CREATE INDEX ixPharmaCardPurchase ON tbPharmaCardPurchase (CardNum, ItemID, CardTypeID);

-- Medicare classes of patients.
CREATE TABLE tbPharmaMedicareType (
    IDNum TEXT COLLATE HOSPTEXT PRIMARY KEY, MedicareType TEXT, Description TEXT
);

-- Prices of the special price lists, the public insurer's amount and the antibiotic class.
ALTER TABLE tbInvent ADD COLUMN HMOPrice DECIMAL(19,4);
ALTER TABLE tbInvent ADD COLUMN VASellingPrice DECIMAL(19,4);
ALTER TABLE tbInvent ADD COLUMN TorvenaPrice DECIMAL(19,4);
ALTER TABLE tbInvent ADD COLUMN GSISAmount DECIMAL(19,4);
-- The manufacturer's discount on an item at a location, a percent or an amount; the cash assessment
-- saves it with the customer's card.
ALTER TABLE tbInvent ADD COLUMN MacDiscPercent REAL;
ALTER TABLE tbInvent ADD COLUMN MacDiscAmount DECIMAL(19,4);
-- The units one card may buy in a month with that discount; empty or 0: no limit.
ALTER TABLE tbInvent ADD COLUMN MacMonthlyLimit REAL;
-- The public insurer's dependent and member rates, in percent.
ALTER TABLE tbHospitalInfo ADD COLUMN GSISDependent REAL;
ALTER TABLE tbHospitalInfo ADD COLUMN GSISMember REAL;
ALTER TABLE tbInvMaster ADD COLUMN AntibioticClassID TEXT;
-- The reason or remarks of a credit memo or adjustment slip, on each of its print lines.
ALTER TABLE tbPharmaCMPrint ADD COLUMN Remarks TEXT;
-- The part of a charged line's amount that billing took off as a discount line of its own (an employee's
-- slip): the line's share of the slip's billing discount. Amount stays the gross; Discount and NetAmount
-- keep their meaning for every other reader.
ALTER TABLE tbInvStockCard ADD COLUMN BilledDiscount DECIMAL(19,4);

-- The money of a stock-card line as every report reads it, so that each report foots the same way.
-- Net: the line's NetAmount where one was written, else Amount less Discount. A cash line (IdNum CASH)
-- always writes its net, so its 0.00 is a net (a line discounted 100 %); the other roads leave 0.00
-- (or nothing) there and store the gross in Amount. Credits count negative, in Returns: returns (PC rows,
-- PostOrReturn 2) and corrections (PostOrReturn 3, an adjustment slip: it takes back what was charged and
-- moves no stock), which Adjusted marks. An issued line's share of a discount billed apart (an employee's
-- slip, BilledApart) is a discount of that line: its Net is what billing collects, so a line given back in
-- full nets 0.00 (its credit gives back that net). Amount = Net + Discount on every line, Charges - Returns -
-- Discount = Net.
CREATE VIEW vwInvSaleLine AS
SELECT n.SequenceNumber AS SequenceNumber, n.Returned AS Returned, n.Adjusted AS Adjusted, n.LineNet AS LineNet,
    CASE WHEN n.Returned = 1 THEN 0 ELSE n.BilledApart END AS BilledApart,
    CASE WHEN n.Returned = 1 THEN -n.Quantity ELSE n.Quantity END AS Quantity,
    CASE WHEN n.Returned = 1 THEN -(ABS(n.LineNet) + ABS(n.LineDiscount)) ELSE n.LineNet + n.LineDiscount END AS Amount,
    CASE WHEN n.Returned = 1 THEN 0 ELSE n.LineNet + n.LineDiscount END AS Charges,
    CASE WHEN n.Returned = 1 THEN ABS(n.LineNet) + ABS(n.LineDiscount) ELSE 0 END AS Returns,
    CASE WHEN n.Returned = 1 THEN -ABS(n.LineDiscount) ELSE n.LineDiscount + n.BilledApart END AS Discount,
    CASE WHEN n.Returned = 1 THEN -ABS(n.LineNet) ELSE n.LineNet - n.BilledApart END AS Net
FROM (SELECT s.SequenceNumber AS SequenceNumber,
        CASE WHEN s.SummaryCode = 'PC' OR COALESCE(s.PostOrReturn, 0) IN (2, 3) THEN 1 ELSE 0 END AS Returned,
        CASE WHEN COALESCE(s.PostOrReturn, 0) = 3 THEN 1 ELSE 0 END AS Adjusted,
        COALESCE(s.Quantity, 0) AS Quantity, COALESCE(s.Discount, 0) AS LineDiscount,
        COALESCE(s.BilledDiscount, 0) AS BilledApart,
        CASE WHEN s.NetAmount IS NOT NULL AND (s.NetAmount <> 0 OR s.IdNum = 'CASH') THEN s.NetAmount
             ELSE COALESCE(s.Amount, 0) - COALESCE(s.Discount, 0) END AS LineNet
    FROM tbInvStockCard s) n;

-- Station return requests: one row per returned item of a credit-memo request; RecordStatus '' or Null
-- = waiting for the pharmacy's confirmation, 'C' = confirmed.
ALTER TABLE tbPharmaCommunication ADD COLUMN CreditMemo TEXT COLLATE HOSPTEXT;
ALTER TABLE tbPharmaCommunication ADD COLUMN ItemID TEXT COLLATE HOSPTEXT;
ALTER TABLE tbPharmaCommunication ADD COLUMN StationID TEXT COLLATE HOSPTEXT;
ALTER TABLE tbPharmaCommunication ADD COLUMN QtyIssued REAL;
ALTER TABLE tbPharmaCommunication ADD COLUMN QtyReturned REAL;
ALTER TABLE tbPharmaCommunication ADD COLUMN Amount DECIMAL(19,4);
ALTER TABLE tbPharmaCommunication ADD COLUMN RequestDate TEXT;
ALTER TABLE tbPharmaCommunication ADD COLUMN RequestBy TEXT;
ALTER TABLE tbPharmaCommunication ADD COLUMN ProcessDate TEXT;
ALTER TABLE tbPharmaCommunication ADD COLUMN ProcessBy TEXT;
CREATE INDEX ixPharmaCommunicationMemo ON tbPharmaCommunication (CreditMemo, ItemID);
CREATE INDEX ixPharmaCommunicationWaiting ON tbPharmaCommunication (CreditMemo) WHERE COALESCE(RecordStatus, '') = '';
CREATE INDEX ixPharmaCommunicationDate ON tbPharmaCommunication (RequestDate);

-- Stock alerts: the minimum level of an item at a location, its status (0 active), and the lots with
-- their expiry dates.
ALTER TABLE tbInvent ADD COLUMN MinStockLevel REAL NOT NULL DEFAULT 0;
ALTER TABLE tbInvent ADD COLUMN ItemStatus INTEGER NOT NULL DEFAULT 0;
CREATE INDEX ixInventLocationStatus ON tbInvent (LocationID, ItemStatus);
CREATE TABLE tbInvLotExpiry (
    LotID INTEGER PRIMARY KEY AUTOINCREMENT, ItemID TEXT COLLATE HOSPTEXT NOT NULL,
    LocationID TEXT COLLATE HOSPTEXT NOT NULL, LotNo TEXT, ExpiryDate TEXT NOT NULL, Quantity REAL NOT NULL DEFAULT 0
);
CREATE INDEX ixInvLotExpiryDate ON tbInvLotExpiry (ExpiryDate);

-- Package requests of the sister system: a header per charge slip and its item lines. Status '' or Null
-- = pending, 'P' = processed by the pharmacy.
CREATE TABLE tbPharmaPackageRequest (
    ChargeSlip TEXT COLLATE HOSPTEXT PRIMARY KEY, RevenueID TEXT COLLATE HOSPTEXT, HospNum TEXT COLLATE HOSPTEXT,
    IDNum TEXT COLLATE HOSPTEXT, Company TEXT, RequestDate TEXT NOT NULL, Status TEXT COLLATE HOSPTEXT,
    ProcessDate TEXT, ProcessBy TEXT
);
CREATE INDEX ixPharmaPackageRequestDate ON tbPharmaPackageRequest (RevenueID, RequestDate);
CREATE TABLE tbPharmaPackageRequestDetail (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, ChargeSlip TEXT COLLATE HOSPTEXT NOT NULL,
    ItemID TEXT COLLATE HOSPTEXT, Quantity REAL, Amount DECIMAL(19,4), Status TEXT COLLATE HOSPTEXT
);
CREATE INDEX ixPharmaPackageRequestDetail ON tbPharmaPackageRequestDetail (ChargeSlip);

-- The captions of the antibiotic colour legend (one row), and whether Medicare covers an item ('N' = not).
CREATE TABLE tbPharmaColorCoding (
    RED TEXT, BLUE TEXT, GREEN TEXT, ORANGE TEXT
);
ALTER TABLE tbInvMaster ADD COLUMN MedicareType TEXT;
-- QR pictures of the barcodes of a charge slip's lines, read by the slip's barcode report.
CREATE TABLE tbinvQRCode (
    QRCodeID INTEGER PRIMARY KEY AUTOINCREMENT, ItemID TEXT COLLATE HOSPTEXT, ItemName TEXT, Barcode TEXT,
    Chargeslip TEXT COLLATE HOSPTEXT, Validate TEXT, QRImage BLOB
);
CREATE INDEX ixInvQRCodeSlip ON tbinvQRCode (Chargeslip);
-- An item's list cost: the base of the company-medicine price (list cost plus the company's mark-up).
ALTER TABLE tbInvMaster ADD COLUMN ListCost DECIMAL(19,4);
-- The rates offered for type A and type B line discounts.
CREATE TABLE tbPharmaDiscounts (
    DiscountID INTEGER PRIMARY KEY AUTOINCREMENT, Discount DECIMAL(9,4), TypeA INTEGER DEFAULT 0, TypeB INTEGER DEFAULT 0,
    DiscountCode TEXT, DiscountName TEXT
);
-- Company medicines charged at list cost plus a mark-up: one row per posted line, beside its stock-card row.
CREATE TABLE tbPharmaCompanyMeds (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, ChargeSlip TEXT COLLATE HOSPTEXT NOT NULL, HospNum TEXT COLLATE HOSPTEXT,
    IdNum TEXT COLLATE HOSPTEXT, ItemID TEXT COLLATE HOSPTEXT, UnitPrice DECIMAL(19,4), Quantity REAL,
    Amount DECIMAL(19,4), MarkUp REAL, ListCost DECIMAL(19,4), TransDate TEXT
);
CREATE INDEX ixPharmaCompanyMedsSlip ON tbPharmaCompanyMeds (ChargeSlip);

-- Unit dose: an item's form ('O' = listed among the unit doses), and the pharmacy's record of the unit-dose
-- orders the pharmacist discontinued (RecordStatus 'R'), with who did it and when.
ALTER TABLE tbInvMaster ADD COLUMN OralOrInjectible TEXT COLLATE HOSPTEXT;
CREATE TABLE tbPharmaUnitDose (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, IDNum TEXT COLLATE HOSPTEXT NOT NULL,
    ItemID TEXT COLLATE HOSPTEXT NOT NULL, RecordStatus TEXT COLLATE HOSPTEXT, UserID TEXT, DiscDate TEXT
);
CREATE INDEX ixPharmaUnitDose ON tbPharmaUnitDose (IDNum, ItemID);

-- Report work tables, filled before a report reads them. Each workstation (SessionKey, its host id)
-- clears and fills only its own rows, so two workstations preparing different periods never mix.
CREATE TABLE tbPharmaIncomeSummary (
    SessionKey TEXT COLLATE HOSPTEXT NOT NULL, PeriodStart TEXT, PeriodEnd TEXT, Section TEXT,
    RevenueID TEXT COLLATE HOSPTEXT, ItemID TEXT COLLATE HOSPTEXT, Quantity REAL,
    Amount DECIMAL(19,4), Discount DECIMAL(19,4), NetAmount DECIMAL(19,4)
);
CREATE INDEX ixIncomeSummarySession ON tbPharmaIncomeSummary (SessionKey, Section);

CREATE TABLE Pharma_IncomeCash (
    SessionKey TEXT COLLATE HOSPTEXT NOT NULL, ReportDate TEXT, RefNum TEXT COLLATE HOSPTEXT,
    ItemID TEXT COLLATE HOSPTEXT, Quantity REAL, Amount DECIMAL(19,4), Discount DECIMAL(19,4),
    NetAmount DECIMAL(19,4), UserID TEXT COLLATE HOSPTEXT, Shift INTEGER, CashName TEXT
);
CREATE INDEX ixIncomeCashSession ON Pharma_IncomeCash (SessionKey);

-- The remarks a station writes on its return request.
ALTER TABLE tbPharmaCommunication ADD COLUMN Remarks TEXT;

-- Sales invoices: each cashier's last used sequence number, and the invoices themselves (the items
-- are the invoice's stock-card rows under RefNum = SINumber). Cancelled marks a cancelled invoice.
CREATE TABLE tbInvSISequence (
    EmployeeCode TEXT COLLATE HOSPTEXT PRIMARY KEY, SequenceNumber INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE tbInvSalesInvoice (
    SINumber TEXT COLLATE HOSPTEXT PRIMARY KEY, Payee TEXT COLLATE HOSPTEXT, Amount DECIMAL(19,4),
    Discount DECIMAL(19,4), TransDate TEXT, UserID TEXT COLLATE HOSPTEXT, DiscountType TEXT, Refund DECIMAL(19,4),
    Cancelled INTEGER NOT NULL DEFAULT 0, CancelledBy TEXT, CancelledDate TEXT
);
CREATE INDEX ixInvSalesInvoiceUser ON tbInvSalesInvoice (UserID, TransDate);

-- The pharmacy cash sale's numbers: the next official-receipt slip and the drug and non-drug line
-- sequences. One keyed row.
CREATE TABLE tbPharmaCashNumbers (
    CounterID INTEGER PRIMARY KEY CHECK (CounterID = 1),
    CashNumber INTEGER DEFAULT 1, DrugNumber INTEGER DEFAULT 1, NonDrugNumber INTEGER DEFAULT 1
);
INSERT INTO tbPharmaCashNumbers (CounterID, CashNumber, DrugNumber, NonDrugNumber) VALUES (1, 1, 1, 1);

-- Discount cards: when a card expires.
ALTER TABLE tbPharmaCardMaster ADD COLUMN ExpiryDate TEXT;

-- Transcribed prescription orders waiting at the pharmacy: one row per line, sold for cash once
-- (RefNumber holds the official receipt that sold it).
CREATE TABLE tbInvPrescription (
    RequestNum TEXT COLLATE HOSPTEXT PRIMARY KEY, IdNum TEXT COLLATE HOSPTEXT NOT NULL, RoomID TEXT COLLATE HOSPTEXT,
    RevenueID TEXT COLLATE HOSPTEXT DEFAULT 'PH', GenericCode TEXT COLLATE HOSPTEXT, GenericName TEXT, Quantity REAL,
    Dosage TEXT, Remarks TEXT, RequestBy TEXT, TransDate TEXT, RefNumber TEXT COLLATE HOSPTEXT, isAssessed INTEGER DEFAULT 0
);
CREATE INDEX ixInvPrescriptionIdNum ON tbInvPrescription (IdNum, RevenueID);
CREATE TABLE tbInvPrescriptionOrders (
    IdNum TEXT COLLATE HOSPTEXT PRIMARY KEY, Orders TEXT
);

-- Official receipts whose items were replaced: a receipt is replaced once.
CREATE TABLE tbPharmaCashReplacement (
    ORNumber TEXT COLLATE HOSPTEXT PRIMARY KEY, UserID TEXT COLLATE HOSPTEXT, VerifyID TEXT, ReplacedDate TEXT,
    Sequence TEXT
);
