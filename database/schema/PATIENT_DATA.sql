-- PATIENT_DATA: the hospital's information, patients and out-patients.

CREATE TABLE tbHospitalInfo (
    Company TEXT, Address1 TEXT, ClientName TEXT, ExDiscCashSupply INTEGER, AllowZeroOnHand INTEGER,
    AllowPriceChange INTEGER, CompanyMarkup INTEGER, isPharmaOptDiscountType INTEGER,
    isValidateCardNumber INTEGER, isMarkUpGroup INTEGER, isEmpOutPrice INTEGER, ByGeneric INTEGER,
    PHECartLocID TEXT, Seafarer INTEGER, SeniorDiscount REAL, CashEmployeeDiscount REAL,
    CashEmployeeDiscount2 REAL, PHCSRIdleTime INTEGER
);

CREATE TABLE tbMaster (
    HospNum TEXT COLLATE HOSPTEXT PRIMARY KEY, LastName TEXT COLLATE HOSPTEXT, FirstName TEXT COLLATE HOSPTEXT,
    MiddleName TEXT, Sex TEXT, BirthDate TEXT, CivilStatusID TEXT, HouseStreet TEXT, Barangay TEXT,
    ZipCode TEXT, Address TEXT, AccountNum TEXT COLLATE HOSPTEXT, SeniorCitizen INTEGER DEFAULT 0,
    SeniorCitizenID TEXT,
    SCBookletNumber TEXT
);
CREATE INDEX ixMasterName ON tbMaster (LastName, FirstName);

-- Admitted patients (numeric admission numbers).
CREATE TABLE tbPatient (
    IDNum TEXT COLLATE HOSPTEXT PRIMARY KEY, HospNum TEXT COLLATE HOSPTEXT, AccountNum TEXT COLLATE HOSPTEXT,
    AdmDate TEXT, BillingDate TEXT, DCRDate TEXT, LateCharges INTEGER DEFAULT 0, RoomID TEXT COLLATE HOSPTEXT,
    StationID TEXT COLLATE HOSPTEXT, DoctorID TEXT COLLATE HOSPTEXT, Billed INTEGER DEFAULT 0,
    PharmaSeniorDiscounted INTEGER DEFAULT 0
);
CREATE INDEX ixPatientHospNum ON tbPatient (HospNum);
CREATE INDEX ixPatientStation ON tbPatient (StationID);

-- Out-patients and emergency-room patients (numbers ending in a letter).
CREATE TABLE tbOutPatient (
    IDNum TEXT COLLATE HOSPTEXT PRIMARY KEY, HospNum TEXT COLLATE HOSPTEXT, AccountNum TEXT COLLATE HOSPTEXT,
    AdmDate TEXT, LateCharges INTEGER DEFAULT 0, ERNum INTEGER DEFAULT 0, PatientType TEXT,
    DoctorID TEXT COLLATE HOSPTEXT, UserID TEXT, RecordStatus TEXT,
    PharmaSeniorDiscounted INTEGER DEFAULT 0
);
CREATE INDEX ixOutPatientHospNum ON tbOutPatient (HospNum);

-- Tags of an admission: paid by the patients' medicine fund, a very important person.
CREATE TABLE tbPatient2 (
    IdNum TEXT COLLATE HOSPTEXT PRIMARY KEY, PatientsMed INTEGER DEFAULT 0, VIP INTEGER DEFAULT 0
);

-- The date an out-patient visit was closed; empty while it is open.
ALTER TABLE tbOutPatient ADD COLUMN DCRDate TEXT;
