-- BILLING: the cashier's side.

CREATE TABLE tbHospitalInfo (
    ActivateCashierRegularVATDeduction TEXT
);

-- Cash credit advices: one row per credited line of a paid official receipt, written only by
-- spCash_SaveCMAdvise. Pending while RecordStatus is empty; the cashier's posting sets it. UserID is the
-- employee who entered the advice, VerifyID the supervisor who approved it ("" when none was asked).
-- Advice numbers are unique through the counter's issued-number register.
CREATE TABLE tbCashCreditAdvise (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT,
    RevenueID TEXT COLLATE HOSPTEXT, AdviseNo TEXT COLLATE HOSPTEXT, ORNumber TEXT COLLATE HOSPTEXT,
    Payee TEXT, ItemID TEXT COLLATE HOSPTEXT, UnitPrice DECIMAL(19,4), Quantity REAL, Amount DECIMAL(19,4),
    UserID TEXT COLLATE HOSPTEXT, VerifyID TEXT COLLATE HOSPTEXT, DiscountType TEXT, Discount DECIMAL(19,4),
    VATAmount DECIMAL(19,4), VATExempt INTEGER DEFAULT 0, DiscountRate REAL, LineNumber INTEGER,
    TransDate TEXT, RecordStatus TEXT COLLATE HOSPTEXT
);
CREATE INDEX ixCashCreditAdviseOR ON tbCashCreditAdvise (ORNumber, ItemID);

CREATE TABLE tbCashCommunication (
    RefNum TEXT COLLATE HOSPTEXT, RecordStatus TEXT
);

CREATE TABLE tbBillingDiscount (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT, PatientType TEXT, IDNum TEXT COLLATE HOSPTEXT, HospNum TEXT,
    RefNum TEXT COLLATE HOSPTEXT, RevenueID TEXT, ItemID TEXT, Quantity REAL, Amount DECIMAL(19,4),
    UserID TEXT, RoomID TEXT, DrCr TEXT, ARCode TEXT, RequestDocID TEXT, TransDate TEXT
);

-- Cash assessment lines for the cashier, one row per item of an assessment (RefNum). The cashier writes
-- ORNumber when it is paid; RecordStatus 'R' marks a revoked assessment; Processed is set once the
-- pharmacy has dispensed it.
CREATE TABLE tbCashAssessment (
    LineID INTEGER PRIMARY KEY AUTOINCREMENT,
    RefNum TEXT COLLATE HOSPTEXT NOT NULL, Name TEXT COLLATE HOSPTEXT, ItemID TEXT COLLATE HOSPTEXT,
    RevenueID TEXT COLLATE HOSPTEXT, Quantity REAL, Amount DECIMAL(19,4), DepartmentID TEXT, UserID TEXT,
    IDNum TEXT COLLATE HOSPTEXT, HospNum TEXT COLLATE HOSPTEXT, DoctorID TEXT, UnitPrice DECIMAL(19,4),
    Discount DECIMAL(19,4), DiscountType TEXT, DiscountName TEXT, CheckerID TEXT, SCNumber TEXT, CardNum TEXT,
    Shift TEXT, CardTypeID TEXT, CardDiscount REAL, CashPrice DECIMAL(19,4), MDRP REAL, Torvena INTEGER,
    GSISNumber TEXT, LocationID TEXT, DiscountRate TEXT, VATExempt INTEGER DEFAULT 0, RequestNum TEXT,
    Remarks TEXT, TransDate TEXT, ORNumber TEXT COLLATE HOSPTEXT, PaidDate TEXT,
    RecordStatus TEXT COLLATE HOSPTEXT, Processed INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ixCashAssessmentRef ON tbCashAssessment (RefNum, RevenueID);
CREATE INDEX ixCashAssessmentDate ON tbCashAssessment (RevenueID, TransDate);

-- The cash and returns documents' counters: one keyed row, each column the next number to issue.
-- assessmentnum: automatic cash assessments (PH + six digits) and surcharge slips (SU + n);
-- PreNumberAssessment: the next pre-numbered cash slip; CMAdviseNum: cash credit advices (nPH);
-- CMNumber: cash credit memos (nCM). Drawn by one UPDATE ... RETURNING inside the document's save.
CREATE TABLE tbAssessmentNum (
    CounterID INTEGER PRIMARY KEY CHECK (CounterID = 1),
    assessmentnum INTEGER DEFAULT 0, PreNumberAssessment INTEGER DEFAULT 0,
    CMAdviseNum INTEGER DEFAULT 0, CMNumber INTEGER DEFAULT 0
);
INSERT INTO tbAssessmentNum (CounterID, assessmentnum, PreNumberAssessment, CMAdviseNum, CMNumber) VALUES (1, 0, 0, 0, 0);
