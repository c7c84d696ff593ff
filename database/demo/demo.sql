-- A small fictional hospital to start the program on. Every name here is invented.

INSERT INTO PATIENT_DATA.tbHospitalInfo (Company, Address1, ClientName, ExDiscCashSupply, AllowZeroOnHand,
    AllowPriceChange, CompanyMarkup, isPharmaOptDiscountType, isValidateCardNumber, isMarkUpGroup, isEmpOutPrice,
    ByGeneric, PHECartLocID, Seafarer, SeniorDiscount, CashEmployeeDiscount, CashEmployeeDiscount2, PHCSRIdleTime)
VALUES ('SAN ISIDRO RIVERSIDE HOSPITAL', '14 Mabini Street, Riverside', 'SIRH', 0, 0, 0, 0, 0, 0, 0, 0,
    0, '20', 0, 20, 10, 5, 600);

INSERT INTO tbHospitalInfo (isSocializePricing, isOPDPrice, MaximumReceiptEntry, isEmpCreditLimit, isVATExempt,
    ShowColorAntibioticClass, PreNumberAssessment, PresetDiscPercent, DefaultDiscount, ExcludeNonSenior,
    isSeparateER, IsPharmaPackageRequest, istorvena, IsEmployeeDiscountPH, IsHasValidation, IsCheckBarCode,
    IsHasHMOMarkup, IsHasAutoDetectShift)
VALUES (0, 0, 20, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0);

INSERT INTO BILLING.tbHospitalInfo (ActivateCashierRegularVATDeduction) VALUES ('0');

INSERT INTO tbPharmaDiscountType (SeniorCitizen, Cash, Employee, VAT) VALUES (20, 0, 10, 12);
INSERT INTO tbPharmaOptions (CommunicationTimer, SeniorCitizenDiscount) VALUES (10, 20);
INSERT INTO tbShiftDesc (FirstShift, SecondShift, ThirdShift, FourthShift)
VALUES ('6:00 AM - 2:00 PM', '2:00 PM - 10:00 PM', '10:00 PM - 6:00 AM', 'Special Shift');
INSERT INTO tbPharmaShiftTime (FirstHr, FirstMin, SecondHr, SecondMin, ThirdHr, ThirdMin) VALUES (6, 0, 14, 0, 22, 0);

INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('7', 1, 'Critical stocks indicator');
INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('8', 1, 'Expiring drugs indicator');
INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('14', 1, 'Assistant notices');
INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('18', 1, 'Print barcode in request serving');
INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) VALUES ('89', 1, 'Item search with location');

INSERT INTO tbInvLocation (LocationID, Location) VALUES ('20', 'MAIN PHARMACY');
INSERT INTO tbInvLocation (LocationID, Location) VALUES ('186', 'SATELLITE PHARMACY');
INSERT INTO tbInvLocation (LocationID, Location) VALUES ('109', 'SPECIAL PHARMACY');
INSERT INTO tbInvLocation (LocationID, Location) VALUES ('21', 'CENTRAL SUPPLY');

INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('TAB', 'TABLET');
INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('CAP', 'CAPSULE');
INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('AMP', 'AMPULE');
INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('BOT', 'BOTTLE');
INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure) VALUES ('PC', 'PIECE');

INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES ('A', 'ANALGESICS');
INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES ('B', 'ANTIBIOTICS');
INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES ('C', 'Dangerous Drug');
INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES ('4', 'MEDICAL SUPPLIES');

INSERT INTO tbForGeneric (GenericID, GenericName) VALUES ('G001', 'PARACETAMOL');
INSERT INTO tbForGeneric (GenericID, GenericName) VALUES ('G002', 'AMOXICILLIN');
INSERT INTO tbForGeneric (GenericID, GenericName) VALUES ('G003', 'MORPHINE SULFATE');
INSERT INTO tbForGeneric (GenericID, GenericName) VALUES ('G004', 'SODIUM CHLORIDE');
INSERT INTO tbForGeneric (GenericID, GenericName) VALUES ('G005', 'CEFUROXIME');

INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('S01', 'NORTHWIND MEDICAL TRADING');
INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('S02', 'BLUE HARBOR PHARMA');

INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('10001', 'PARACETAMOL 500MG TAB', 'PARACETAMOL 500MG TABLET', 'FEVRAL', '4800001000011', 'G001', 'TAB', 'PH', 0, 1, 0, 'A', 1, 'S01');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('10002', 'AMOXICILLIN 500MG CAP', 'AMOXICILLIN 500MG CAPSULE', 'AMOXIRA', '4800001000028', 'G002', 'CAP', 'PH', 0, 1, 0, 'B', 1, 'S02');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('10003', 'MORPHINE 10MG/ML AMP', 'MORPHINE SULFATE 10MG/ML AMPULE', 'MORPHEX', '4800001000035', 'G003', 'AMP', 'PH', 0, 0, 0, 'C', 1, 'S02');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('10004', 'SODIUM CHLORIDE 0.9% 1L', 'PLAIN NSS 1 LITER BOTTLE', 'SALINA', '4800001000042', 'G004', 'BOT', 'PH', 0, 0, 1, '4', 1, 'S01');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('10005', 'CEFUROXIME 750MG VIAL', 'CEFUROXIME 750MG VIAL', 'CEFURA', '4800001000059', 'G005', 'PC', 'PH', 0, 1, 0, 'B', 0, 'S02');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('20001', 'SYRINGE 3CC', 'DISPOSABLE SYRINGE 3CC WITH NEEDLE', 'SURESHOT', '4800001000066', NULL, 'PC', 'PH', 0, 0, 0, '4', 0, 'S01');

INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10001', '20', 5000, 3.5000, 3.2500, 1.2000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10002', '20', 2000, 12.7500, 11.5000, 5.4000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10003', '20', 50, 185.0000, 170.0000, 90.0000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10004', '20', 300, 96.0000, 88.0000, 45.0000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10005', '20', 120, 420.5000, 399.0000, 210.0000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('20001', '20', 1500, 15.0000, 14.0000, 4.5000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10001', '186', 800, 3.5000, 3.2500, 1.2000, 30, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10002', '186', 400, 12.7500, 11.5000, 5.4000, 30, 0, 0);

INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, MDRPDrugPrice, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('10006', 'ALLOPURINOL 100MG TAB', 'ALLOPURINOL 100MG TABLET', 'URINOL', '4800001000073', NULL, 'TAB', 'PH', 1, 2.1000, 1, 0, 'A', 1, 'S01');
INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, BrandName, Barcode, GenericID, UnitOfMeasureID, RevenueID,
    isMDRP, isSeniorDiscounted, isVATExempt, ItemClassificationID, PNF, SupplierID)
VALUES ('20002', 'IV SET MACRO', 'MACRODRIP IV ADMINISTRATION SET', 'FLOWLINE', '4800001000080', NULL, 'PC', 'PH', 0, 0, 0, '4', 0, 'S01');
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, MarkupOut, RateA, RateB)
VALUES ('10006', '20', 900, 4.2500, 3.9000, 1.5000, 30, 20, 0, 0);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, MarkupOut, RateA, RateB,
    FixedCharge)
VALUES ('20002', '20', 250, 60.0000, 55.0000, 20.0000, 30, 20, 0, 0, 45.0000);
INSERT INTO tbInvent (ItemID, LocationID, OnHand, SellingPriceIn, SellingPriceOut, AverageCost, MarkupIn, RateA, RateB)
VALUES ('10003', '109', 20, 185.0000, 170.0000, 90.0000, 30, 0, 0);

INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('OD', 'ONCE A DAY', '1');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('BID', 'TWICE A DAY', '2');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('TID', 'THREE TIMES A DAY', '3');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('QID', 'FOUR TIMES A DAY', '4');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('Q6H', 'EVERY 6 HOURS', '4');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('Q8H', 'EVERY 8 HOURS', '3');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('HS', 'AT BEDTIME', '1');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('PRN', 'AS NEEDED', '1');
INSERT INTO BUILD_FILE.tbCoDosage (DosageID, Dosage, Frequency) VALUES ('STAT', 'AT ONCE', '1');

INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (1, 'SENIOR CITIZEN', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (2, 'PERSON WITH DISABILITY', 'A');
INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, Status) VALUES (3, 'LOYALTY CARD', 'A');

INSERT INTO BUILD_FILE.tbCoStation (StationID, Station, Status) VALUES ('01', '2ND FLOOR WEST WING', 'A');
INSERT INTO BUILD_FILE.tbCoStation (StationID, Station, Status) VALUES ('02', '3RD FLOOR PEDIA', 'A');
INSERT INTO BUILD_FILE.tbCoStation (StationID, Station, Status) VALUES ('03', 'EMERGENCY ROOM', 'A');
INSERT INTO BUILD_FILE.tbCoRoom (RoomID, RoomClassID, StationID) VALUES ('201', 'WARD', '01');
INSERT INTO BUILD_FILE.tbCoRoom (RoomID, RoomClassID, StationID) VALUES ('202', 'PRIVATE', '01');
INSERT INTO BUILD_FILE.tbCoRoom (RoomID, RoomClassID, StationID) VALUES ('301', 'SUITE', '02');
INSERT INTO BUILD_FILE.tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, LicenseNo, S2Number, S2Expiry)
VALUES ('D001', 'VILLANUEVA', 'MARCO', 'T', '0112233', 'S2-4455', '2027-12-31 00:00:00');
INSERT INTO BUILD_FILE.tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, LicenseNo, S2Number, S2Expiry)
VALUES ('D002', 'O''CONNELL', 'GRACE', 'L', '0223344', NULL, NULL);
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit) VALUES ('C001', 'RIVERSIDE HEALTH COOP', 'H', 50000);
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit) VALUES ('E001', 'HOSPITAL EMPLOYEES', 'S', 5000);
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit, OutPrice) VALUES ('C002', 'LAKESIDE MUTUAL CARE', 'H', 25000, 1);
INSERT INTO BUILD_FILE.tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, LicenseNo, S2Number, S2Expiry)
VALUES ('D003', 'AGUSTIN', 'RAFAEL', 'B', '0334455', 'S2-7788', '2027-06-30 00:00:00');
INSERT INTO BUILD_FILE.tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, LicenseNo, S2Number, S2Expiry)
VALUES ('D004', 'NAKPIL', 'ISABEL', 'R', '0445566', NULL, NULL);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('01', 'DRUGSTORE', 1);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('02', 'CLINIC', 1);

INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, SeniorCitizen)
VALUES ('H0001', 'DELA PAZ', 'ROSARIO', 'M', 'F', '1950-04-12', 'Riverside', 1);
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, SeniorCitizen)
VALUES ('H0002', 'O''BRIEN', 'PATRICK', 'J', 'M', '1985-09-30', 'Hillcrest', 0);
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, SeniorCitizen)
VALUES ('H0003', 'SANTOS', 'LEAH', 'C', 'F', '2019-01-05', 'Riverside', 0);
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, SeniorCitizen)
VALUES ('H0004', 'MENDOZA', 'CARLO', 'A', 'M', '1990-06-21', 'Lakeside', 0);

INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AccountNum, AdmDate, BillingDate, DCRDate, RoomID, StationID, DoctorID)
VALUES ('2026000101', 'H0001', NULL, '2026-12-08 09:15:00', NULL, '1900-01-01 00:00:00', '201', '01', 'D001');
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AccountNum, AdmDate, BillingDate, DCRDate, RoomID, StationID, DoctorID)
VALUES ('2026000102', 'H0002', 'C001', '2026-12-10 14:40:00', NULL, '1900-01-01 00:00:00', '202', '01', 'D002');
INSERT INTO PATIENT_DATA.tbPatient (IDNum, HospNum, AccountNum, AdmDate, BillingDate, DCRDate, RoomID, StationID, DoctorID)
VALUES ('2026000103', 'H0003', NULL, '2026-12-11 07:05:00', NULL, '1900-01-01 00:00:00', '301', '02', 'D001');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500001B', 'H0004', NULL, '2026-12-12 08:30:00', 0, 'O', 'D002');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500002B', 'H0002', NULL, '2026-12-12 10:10:00', 1, 'E', 'D001');

INSERT INTO STATION.tbNurseSetup (FIELD, Value) VALUES ('NoDirectReturnSupplies', '0');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('2026000101', 'H0001', 'PH', '10001', 10, 'R0001', '01', 'D001', '', 'Q6H', 'for fever', '2026-12-12 08:00:00', 'N01', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('2026000101', 'H0001', 'PH', '10002', 21, 'R0001', '01', 'D001', '', 'TID', '', '2026-12-12 08:00:00', 'N01', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('2026000102', 'H0002', 'PH', '10004', 2, 'R0002', '01', 'D002', '', 'OD', 'patient''s request', '2026-12-12 09:30:00', 'N02', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, Quantity, RequestNum, StationID,
    DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('500002B', 'H0002', 'PH', '20001', 3, 'R0003', '03', 'D001', '', 'STAT', '', '2026-12-12 10:20:00', 'N03', 'R');

-- Employees of the pharmacy (department 15) and a supervisor (department 00); passwords are set by the
-- program when it builds the demo hospital.
INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, departmentid, Name, LastName, FirstName, Position, Rights,
    Right_Code1, Right_Code2, CheckUserSettings)
VALUES ('1001', '15', 'ANNA REYES', 'REYES', 'ANNA', 'Chief Pharmacist', 'S', 'A', 'S', 1);
INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, departmentid, Name, LastName, FirstName, Position, Rights,
    Right_Code1, Right_Code2, CheckUserSettings)
VALUES ('1002', '15', 'BEN TOLENTINO', 'TOLENTINO', 'BEN', 'Pharmacy Aide', '', '', '', 0);
INSERT INTO PASSWORD.tbpasswordmain (EmployeeId, departmentid, Name, LastName, FirstName, Position, Rights,
    Right_Code1, Right_Code2, CheckUserSettings)
VALUES ('9001', '00', 'CORA LIM', 'LIM', 'CORA', 'Supervisor', 'S', 'A', 'S', 1);

INSERT INTO tbPharmaUserSettings (EmployeeID, canManualPosting, canProcessRequest, canUnitDose, canReturned,
    canCorrection, canViewPostedMeds, canDrugInquiry, canVerification, canViewReport, canViewIncomeReport,
    canViewListofCorectedReports)
VALUES ('1001', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
INSERT INTO tbPharmaUserSettings (EmployeeID, canManualPosting, canProcessRequest, canUnitDose, canReturned,
    canCorrection, canViewPostedMeds, canDrugInquiry, canVerification, canViewReport, canViewIncomeReport,
    canViewListofCorectedReports)
VALUES ('1002', 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0);

-- Requests waiting at the pharmacy's in-patient window: an HMO member's request at the 2nd floor, and at the
-- pediatric station a request with a generic line, a stat line and a regulated drug.
INSERT INTO tbPharmaColorCoding (RED, BLUE, GREEN, ORANGE) VALUES ('PENICILLINS', 'CEPHALOSPORINS', 'MACROLIDES', 'RESERVE');
UPDATE tbInvMaster SET AntibioticClassID = '1' WHERE ItemID = '10002';
UPDATE tbInvMaster SET AntibioticClassID = '2' WHERE ItemID = '10005';
UPDATE tbInvMaster SET MedicareType = 'Y' WHERE ItemID IN ('10001', '10002', '10004', '10005');
INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('16', 1, 'Show the served request''s charge slip');
INSERT INTO tbPharmaSwitch (IDKey, KeyValue, Description) VALUES ('28', 1, 'Print one copy of the charge slip at once');
INSERT INTO tbInvSwitch (IDKey, KeyValue, Description) VALUES ('104', 1, 'HMO prices from the item list');
UPDATE tbInvent SET HMOMarkupInPrice = ROUND(SellingPriceIn * 0.9, 2), HMOMarkupOutPrice = ROUND(SellingPriceOut * 0.9, 2)
WHERE LocationID = '20';
INSERT INTO RADIOLOGY.tbHMOPatient (IDNum, Class) VALUES ('2026000102', 'P');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('2026000103', 'H0003', 'PH', 'G001', 1, 6, 'R0004', '02', 'D001', '', 'Q4H', 'syrup if available',
    '2026-12-12 10:45:00', 'N04', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('2026000103', 'H0003', 'PH', '10005', 0, 2, 'R0004', '02', 'D001', '', 'STAT', 'first dose now',
    '2026-12-12 10:45:00', 'N04', 'R');
INSERT INTO STATION.tbNurseCommunicationFile (IDNum, HospNum, RevenueID, ItemID, IsGeneric, Quantity, RequestNum,
    StationID, DoctorID, DosageID, Frequency, Remarks, RequestDate, UserID, RecordStatus)
VALUES ('2026000103', 'H0003', 'PH', '10003', 0, 1, 'R0004', '02', 'D001', '', 'PRN', 'for severe pain',
    '2026-12-12 10:45:00', 'N04', 'R');
