-- Employees charged in the employee window: employee advance accounts (class S) with credit limits, one
-- of them nearly used up, a fringe-benefit account (class FB), employees with a visit and without one
-- (registered from the employee list), and the employee discount codes billing knows.
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('10', 'HOSPITAL STAFF', 1);
INSERT INTO BUILD_FILE.tbCoBusinessClass (Code, Description, isMedicine) VALUES ('20', 'CONTRACTORS', 0);
UPDATE BUILD_FILE.tbCoCompany SET Address = 'RIVANTA GENERAL HOSPITAL, HILLCREST', BusinessClass = '10' WHERE AccountNum = 'E001';
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit, Address, BusinessClass)
VALUES ('E002', 'NURSING STAFF ADVANCES', 'S', 300, 'RIVANTA GENERAL HOSPITAL, HILLCREST', '10');
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit, Address, BusinessClass)
VALUES ('FB01', 'EMPLOYEE FRINGE BENEFITS', 'FB', 20000, 'RIVANTA GENERAL HOSPITAL, HILLCREST', '10');

INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0020', 'REYES', 'ANA', 'C', 'F', '1988-03-09', 'Hillcrest', 'E001');
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0021', 'LIM', 'PAOLO', 'T', 'M', '1990-10-21', 'Riverside', 'E002');
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0022', 'SANTOS', 'RICO', 'B', 'M', '1979-06-30', 'Lakeside', 'E001');

INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500020B', 'H0020', 'E001', '2026-12-12 08:30:00', 0, 'O', 'D001');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500021B', 'H0021', 'E002', '2026-12-12 09:10:00', 0, 'O', 'D001');

UPDATE tbPharmaDiscounts SET DiscountCode = 'VX', DiscountName = 'VAT EXEMPTION' WHERE TypeA = 1 AND Discount = 1.12;
UPDATE tbPharmaDiscounts SET DiscountCode = 'SC', DiscountName = 'SENIOR CITIZEN' WHERE TypeA = 1 AND Discount = 20;
INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB, DiscountCode, DiscountName) VALUES (10, 1, 0, 'ED', 'EMPLOYEE DISCOUNT');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName) VALUES ('ED', 'EMPLOYEE DISCOUNT');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName) VALUES ('SC', 'SENIOR CITIZEN DISCOUNT');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName) VALUES ('VX', 'VAT EXEMPTION');
INSERT INTO BUILD_FILE.tbCoRevenueCode (RevenueID, ItemName) VALUES ('PH', 'PHARMACY');

-- A fixed employee price on the saline bottle.
UPDATE tbInvMaster SET FixedEmp = 55.0000 WHERE ItemID = '10004';
