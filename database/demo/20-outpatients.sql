-- Out-patients to charge by hand: registered visits with no account, with a company account priced at list
-- cost plus mark-up, with an account that takes out-patient prices and with an HMO account; patient records
-- without a visit (one charged to a company, one an employee, who is charged in the employee window).
INSERT INTO BUILD_FILE.tbCoCompany (AccountNum, Company, Class, CreditLimit) VALUES ('H001', 'MERIDIAN HMO', 'P', 80000);

INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0005', 'AQUINO', 'TERESA', 'G', 'F', '1978-02-14', 'Hillcrest', 'C001');
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0006', 'VELASCO', 'JOSE', 'P', 'M', '1969-11-03', 'Riverside', 'C001');
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0007', 'BAUTISTA', 'LORNA', 'S', 'F', '1992-07-19', 'Lakeside', 'E001');
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0008', 'GARCIA', 'MIGUEL', 'D', 'M', '1958-05-27', 'Riverside', 'C002');
INSERT INTO PATIENT_DATA.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Address, AccountNum)
VALUES ('H0009', 'DIZON', 'CARMELA', 'R', 'F', '1983-12-01', 'Hillcrest', 'H001');

INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500003B', 'H0005', 'C001', '2026-12-12 11:05:00', 0, 'O', 'D003');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500004B', 'H0008', 'C002', '2026-12-12 11:40:00', 0, 'O', 'D001');
INSERT INTO PATIENT_DATA.tbOutPatient (IDNum, HospNum, AccountNum, AdmDate, ERNum, PatientType, DoctorID)
VALUES ('500005B', 'H0009', 'H001', '2026-12-12 12:15:00', 0, 'O', 'D003');
INSERT INTO RADIOLOGY.tbHMOPatient (IDNum, Class) VALUES ('500005B', 'P');

-- List costs (the company-medicine price base) and the type A and type B discount rates.
UPDATE tbInvMaster SET ListCost = 2.4000 WHERE ItemID = '10001';
UPDATE tbInvMaster SET ListCost = 8.9000 WHERE ItemID = '10002';
UPDATE tbInvMaster SET ListCost = 120.0000 WHERE ItemID = '10003';
UPDATE tbInvMaster SET ListCost = 62.5000 WHERE ItemID = '10004';
UPDATE tbInvMaster SET ListCost = 280.0000 WHERE ItemID = '10005';
UPDATE tbInvMaster SET ListCost = 9.5000 WHERE ItemID = '20001';
INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (1.12, 1, 0);
INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (20, 1, 0);
INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (5, 0, 1);
INSERT INTO tbPharmaDiscounts (Discount, TypeA, TypeB) VALUES (10, 0, 1);
